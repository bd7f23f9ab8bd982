#pragma once
// The one way the program shows a message box. Captions follow the house rules: "Figyelem:" for
// warnings, "Hiba történt:" for errors, "Információ:" for completions and the subject of a question
// followed by a colon for confirmations. Tests install a handler that answers from a script.

#include <QString>

#include <functional>

class QWidget;

namespace lx {

enum class MsgKind { Warning, Error, Information, Confirmation };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct MsgRecord {
    MsgKind kind;
    QString caption;
    QString text;
    MsgButtons buttons;
};

class MessageService {
public:
    using Handler = std::function<MsgAnswer(const MsgRecord&)>;

    // Shows the box (or hands it to the installed handler) and returns the answer.
    static MsgAnswer show(MsgKind kind, const QString& caption, const QString& text, MsgButtons buttons);
    // Installs a handler in place of real boxes; returns the previous one (empty: real boxes).
    static Handler setHandler(Handler h);
    // The window the boxes are centred on (the main window); may be null.
    static void setParentWindow(QWidget* w);

    static QString captionFor(MsgKind kind, const QString& subject = {});
};

namespace msg {
// An OK box of `kind` under its own caption.
void box(const QString& caption, const QString& text, MsgKind kind = MsgKind::Error);
void warning(const QString& text);
void error(const QString& text);
void info(const QString& text);
// A Yes/No confirmation captioned with the subject and a colon; true on Yes.
bool ask(const QString& subject, const QString& text);
// A Yes/No question under the warning caption; true on Yes.
bool askWarning(const QString& text);
}  // namespace msg

}  // namespace lx
