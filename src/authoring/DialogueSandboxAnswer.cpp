/*
 * Shows one answer as a box with text and indicator, and turns a left-button release within its
 * bounds into a call of OnClick with the answer itself as sender.
 */
#include "authoring/DialogueSandboxAnswer.h"

#include "authoring/ActivityIndicator.h"
#include "core/UnhandledError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

TVeltrixDialogueSandboxAnswer::TVeltrixDialogueSandboxAnswer(QWidget* AParent)
  : QFrame(AParent),
    FContainer(new QFrame(this)),
    FLabel(new QLabel(QStringLiteral("..."), FContainer)),
    FTimeout(new TVeltrixActivityIndicator(FContainer))
{
  setFixedHeight(64);
  setMinimumWidth(320);
  setCursor(Qt::PointingHandCursor);
  FContainer->setObjectName(QStringLiteral("SandboxAnswerBox"));
  FContainer->setStyleSheet(QStringLiteral("#SandboxAnswerBox { background: #E8E8E8; border-radius: 4px; }"
                                           "#SandboxAnswerBox:hover { background: #D6E4F5; }"));
  // Lets mouse events over the box and its text fall through to the answer, whose
  // mouseReleaseEvent handles them.
  FContainer->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FLabel->setWordWrap(true);
  FLabel->setStyleSheet(QStringLiteral("color: #000000;"));

  auto* Inner = new QHBoxLayout(FContainer);
  Inner->setContentsMargins(8, 8, 4, 8);
  Inner->addWidget(FLabel, 1);
  Inner->addWidget(FTimeout);
  auto* Outer = new QHBoxLayout(this);
  Outer->setContentsMargins(8, 8, 8, 0);
  Outer->addWidget(FContainer);
}

void TVeltrixDialogueSandboxAnswer::Click()
{
  // Works on a copy of the handler, which stays valid even if OnClick is replaced or emptied while
  // it runs.
  if (const auto Handler = OnClick)
    ReportingErrors([&] { Handler(this); });
}

void TVeltrixDialogueSandboxAnswer::mouseReleaseEvent(QMouseEvent* AEvent)
{
  QFrame::mouseReleaseEvent(AEvent);
  // The widget that took the press also gets the release, so dragging off the answer before
  // letting go cancels the click.
  if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
    Click();
}
