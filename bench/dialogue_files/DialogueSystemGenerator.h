#pragma once

#include <QByteArray>
#include <memory>

class TVeltrixDialogueSystem;

// A dialogue system of exactly AItemCount items, the same on every run:
// dialogues of about AItemsPerDialogue items made of scenes (a flow chain leading
// to a question whose two or three answers each lead on to a flow or a
// reference back to an earlier scene), each scene in a place of its own on
// the chart, texts in "en-us" and "de-de" on every
// item, named characters with a few parameters, events on about a third of
// the items and typed parameters on about a quarter.
std::unique_ptr<TVeltrixDialogueSystem> GenerateDialogueSystem(int AItemCount, int AItemsPerDialogue = 1000);

// The system's file, written to memory.
QByteArray SaveSystem(TVeltrixDialogueSystem& ASystem);
// A system read from a file's bytes in memory.
std::unique_ptr<TVeltrixDialogueSystem> LoadSystem(const QByteArray& ABytes);
