#pragma once

#include "xml/XmlNode.h"

// An attribute: its value is the raw text between the quotes.
class TMz_XmlAttribute : public TMz_XmlNode
{
public:
  // Registers itself with pParent's addAttribute when pParent is an element.
  TMz_XmlAttribute(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName);
  TMz_XmlAttribute(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace, QStringView pName);

  bool defined(const QString& pNamespace) const override;
  // ` name="value"`, the value escaped.
  void toStream(TMz_StreamWriter& pStream) const override;

private:
  void registerWithParent();
};

// A namespace declaration xmlns:prefix="uri": its name is the prefix, its
// namespace part is empty, its value is the URI. Registered both as an
// attribute and as a namespace of its element.
class TMz_XmlNamespace : public TMz_XmlAttribute
{
public:
  TMz_XmlNamespace(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName);
  TMz_XmlNamespace(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace, QStringView pName);

  // True for its own prefix.
  bool defined(const QString& pNamespace) const override;
  // ` xmlns:prefix="uri"`.
  void toStream(TMz_StreamWriter& pStream) const override;

private:
  void registerWithParent();
};
