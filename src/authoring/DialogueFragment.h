#pragma once

#include "core/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class TVeltrixCollection;
class TVeltrixDialogue;
class TVeltrixDialogueCharacter;
class TVeltrixDialogueCustomItem;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;
class TVeltrixDialogueSystem;

// Text that is no fragment of dialogue elements this designer can paste; the
// message says why.
class EVeltrixFragmentError : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};

// Copies of dialogue elements as the clipboard carries them: characters,
// items with their subtrees (events, texts of all languages, parameters) and
// events on their own. Its text is a dialogue file of one dialogue holding
// the copies, its "dialogues" element marked as a fragment of a version;
// events copied without their item stand in the last top-level item, which
// the mark names as their holder. Pasting moves the copies into a dialogue,
// giving each one whose identifier is taken there a fresh one.
class TVeltrixDialogueFragment
{
public:
  static constexpr int Version = 1;
  // The clipboard's own type; the same text also goes as plain text.
  static QString MimeType();

  // An empty fragment.
  TVeltrixDialogueFragment();
  ~TVeltrixDialogueFragment();
  TVeltrixDialogueFragment(TVeltrixDialogueFragment&&) noexcept;
  TVeltrixDialogueFragment& operator=(TVeltrixDialogueFragment&&) noexcept;

  // Copies of AElements, of ADialogue: characters, items with what they hold
  // and events, kept in that order of kinds and, within each, in AElements'
  // order. Elements of other kinds are left out.
  static TVeltrixDialogueFragment Of(const TVeltrixDialogue* ADialogue,
                                     const QList<TVeltrixDialogueCustomItem*>& AElements);
  // Reads a fragment's text; raises EVeltrixFragmentError for anything else.
  static TVeltrixDialogueFragment FromText(const QByteArray& AText);
  QByteArray ToText() const;

  bool IsEmpty() const { return Elements().isEmpty(); }
  // The copies: characters, then items, then events on their own.
  QList<TVeltrixDialogueCustomItem*> Elements() const;
  QList<TVeltrixDialogueCharacter*> Characters() const;
  QList<TVeltrixDialogueItem*> Items() const;
  QList<TVeltrixDialogueItemEvent*> Events() const;
  // The identifier of the dialogue copied from.
  QString SourceDialogue() const;
  // The top-left of the copied items' positions; (0, 0) without items.
  QPointF ItemsOrigin() const;

  // Where each copy goes: the collection of ATarget it joins, given the copy
  // and its place in Elements(); null leaves that copy out.
  using TPlace = std::function<TVeltrixCollection*(TVeltrixDialogueCustomItem* ACopy, int AIndex)>;
  // Moves the copies into ATarget where APlace says, their items (with what
  // hangs below them) moved by AMove, and returns them. Every copied element
  // whose identifier is taken in ATarget (or by a copy before it) gets a
  // fresh one; references, redirects and speakers that name a copied element
  // follow it, and those naming something that ATarget lacks are dropped.
  // What moved leaves the fragment.
  QList<TVeltrixDialogueCustomItem*> MoveInto(TVeltrixDialogue* ATarget, const TPlace& APlace, const QPointF& AMove);

private:
  void MakeHolder();
  TVeltrixDialogueItem* Holder() const;

  std::unique_ptr<TVeltrixDialogueSystem> FSystem;
  bool FHasHolder = false;
};
