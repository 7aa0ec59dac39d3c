#pragma once

#include <QMetaType>
#include <QString>
#include <array>
#include <cstddef>
#include <cstring>

// The small records that typed values, parameters and positions carry. Their
// field layouts are fixed: the streaming forms list the fields in memory order.

struct TPoint
{
  qint32 X = 0;
  qint32 Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TPointF
{
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TPoint3D
{
  float X = 0;
  float Y = 0;
  float Z = 0;
  friend bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

struct TVector3D
{
  float X = 0;
  float Y = 0;
  float Z = 0;
  float W = 0;
  friend bool operator==(const TVector3D&, const TVector3D&) = default;
};

struct TQuaternion3D
{
  TPoint3D ImagPart;
  float RealPart = 0;
  friend bool operator==(const TQuaternion3D&, const TQuaternion3D&) = default;
};

struct TMatrix
{
  float m11 = 0, m12 = 0, m13 = 0;
  float m21 = 0, m22 = 0, m23 = 0;
  float m31 = 0, m32 = 0, m33 = 0;
  friend bool operator==(const TMatrix&, const TMatrix&) = default;
};

struct TMatrix3D
{
  float m11 = 0, m12 = 0, m13 = 0, m14 = 0;
  float m21 = 0, m22 = 0, m23 = 0, m24 = 0;
  float m31 = 0, m32 = 0, m33 = 0, m34 = 0;
  float m41 = 0, m42 = 0, m43 = 0, m44 = 0;
  friend bool operator==(const TMatrix3D&, const TMatrix3D&) = default;
};

struct TAlphaColorF
{
  float R = 0;
  float G = 0;
  float B = 0;
  float A = 0;
  friend bool operator==(const TAlphaColorF&, const TAlphaColorF&) = default;
};

// What the streaming forms need to know of a record: its name and its fields
// as floats in memory order.
template <class T>
struct TRecordTraits;

#define VELTRIX_FLOAT_RECORD(Type, Count)                                                    \
  template <>                                                                                \
  struct TRecordTraits<Type>                                                                 \
  {                                                                                          \
    static constexpr const char* Name = #Type;                                               \
    static constexpr std::size_t FieldCount = Count;                                         \
    static_assert(sizeof(Type) == Count * sizeof(float));                                    \
    static std::array<float, Count> ToFloats(const Type& AValue)                            \
    {                                                                                        \
      std::array<float, Count> Out;                                                          \
      std::memcpy(Out.data(), &AValue, sizeof(Type));                                        \
      return Out;                                                                            \
    }                                                                                        \
    static Type FromFloats(const float* AFloats)                                             \
    {                                                                                        \
      Type Out;                                                                              \
      std::memcpy(static_cast<void*>(&Out), AFloats, sizeof(Type));                                              \
      return Out;                                                                            \
    }                                                                                        \
  };

VELTRIX_FLOAT_RECORD(TPointF, 2)
VELTRIX_FLOAT_RECORD(TPoint3D, 3)
VELTRIX_FLOAT_RECORD(TVector3D, 4)
VELTRIX_FLOAT_RECORD(TQuaternion3D, 4)
VELTRIX_FLOAT_RECORD(TMatrix, 9)
VELTRIX_FLOAT_RECORD(TMatrix3D, 16)
VELTRIX_FLOAT_RECORD(TAlphaColorF, 4)

#undef VELTRIX_FLOAT_RECORD

// TPoint holds integers: written as floats, read back rounded half to even.
template <>
struct TRecordTraits<TPoint>
{
  static constexpr const char* Name = "TPoint";
  static constexpr std::size_t FieldCount = 2;
  static std::array<float, 2> ToFloats(const TPoint& AValue)
  {
    return {static_cast<float>(AValue.X), static_cast<float>(AValue.Y)};
  }
  // Raises EConvertError when a field is not a number or out of the integer range.
  static TPoint FromFloats(const float* AFloats);
};

// "(X,Y)" style text of a record's fields, numbers in the "en-US" general form.
template <class T>
QString RecordToText(const T& AValue);

Q_DECLARE_METATYPE(TPoint)
Q_DECLARE_METATYPE(TPointF)
Q_DECLARE_METATYPE(TPoint3D)
Q_DECLARE_METATYPE(TVector3D)
Q_DECLARE_METATYPE(TQuaternion3D)
Q_DECLARE_METATYPE(TMatrix)
Q_DECLARE_METATYPE(TMatrix3D)
Q_DECLARE_METATYPE(TAlphaColorF)
