#pragma once
// Typed, pasted and dropped text enters the tables through the entries. Right after an edit, the
// control characters of what the edit put into an entry are replaced by "?" (lx::enteredText; a
// multi-line entry keeps its line breaks and tabs). What the program puts into an entry (a record's
// text) and the part of an entry's text that the edit left alone stay as they are, so that what a
// record holds survives a re-post from its window.

class QCoreApplication;
class QLineEdit;
class QObject;
class QPlainTextEdit;

namespace lx::forms {

// Guards one entry; guarding it again changes nothing.
void guardEntry(QLineEdit* entry);
void guardEntry(QPlainTextEdit* memo);

// Guards every line and multi-line entry of the application as it is first made ready to be shown
// (the program's application object does this once). The returned object does it; deleting it
// stops guarding entries made afterwards.
QObject* guardEveryEntry(QCoreApplication* app);

}  // namespace lx::forms
