#pragma once

#include "authoring/DialogService.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>
#include <functional>

// Answers the authoring screens' questions and prompts from a script and
// records what was asked, in order. An unexpected question or prompt fails
// the test and is answered No / Cancel.
class TScriptedDialogService : public TVeltrixDialogService
{
public:
  TScriptedDialogService() { FPrevious = SetCurrent(this); }
  ~TScriptedDialogService() override { SetCurrent(FPrevious); }

  std::deque<QMessageBox::StandardButton> Answers;
  // Each edits the proposed values and returns true for OK.
  std::deque<std::function<bool(QStringList&)>> Queries;
  std::deque<std::function<bool(QList<TValue>&)>> Inputs;

  // The files the file choosers return, in order; empty means cancelled.
  std::deque<QString> Files;

  QStringList Asked;    // Confirm texts
  QStringList Messages; // ShowMessage and ShowWarning texts
  QStringList Warnings; // ShowWarning texts
  QStringList Prompts;  // InputQuery and ExecuteInput captions/titles
  QStringList Folders;  // the folders the file choosers start in

  QMessageBox::StandardButton Confirm(const QString& AText) override
  {
    Asked.append(AText);
    if (Answers.empty())
    {
      ADD_FAILURE() << "unexpected question: " << AText.toStdString();
      return QMessageBox::No;
    }
    const auto Answer = Answers.front();
    Answers.pop_front();
    return Answer;
  }
  QMessageBox::StandardButton AskToSave(const QString& AText) override { return Confirm(AText); }
  void ShowMessage(const QString& AText) override { Messages.append(AText); }
  void ShowWarning(const QString& AText) override
  {
    Messages.append(AText);
    Warnings.append(AText);
  }
  bool InputQuery(const QString& ACaption, const QStringList&, QStringList& AValues) override
  {
    Prompts.append(ACaption);
    return Next(Queries, ACaption, AValues);
  }
  bool ExecuteInput(const QString& ATitle, const QStringList&, QList<TValue>& AValues) override
  {
    Prompts.append(ATitle);
    return Next(Inputs, ATitle, AValues);
  }

  QString GetOpenFileName(const QString& ATitle, const QString& AFolder, const QString&) override
  {
    Folders.append(AFolder);
    return NextFile(ATitle);
  }
  QString GetSaveFileName(const QString& ATitle, const QString& AFolder, const QString&) override
  {
    Folders.append(AFolder);
    return NextFile(ATitle);
  }

private:
  QString NextFile(const QString& ATitle)
  {
    Prompts.append(ATitle);
    if (Files.empty()) {
      ADD_FAILURE() << "unexpected file chooser: " << ATitle.toStdString();
      return QString();
    }
    QString File = Files.front();
    Files.pop_front();
    return File;
  }

  template <class TQueue, class TValues>
  static bool Next(TQueue& AQueue, const QString& ACaption, TValues& AValues)
  {
    if (AQueue.empty())
    {
      ADD_FAILURE() << "unexpected prompt: " << ACaption.toStdString();
      return false;
    }
    auto Answer = std::move(AQueue.front());
    AQueue.pop_front();
    return Answer(AValues);
  }

  TVeltrixDialogService* FPrevious = nullptr;
};
