#include "forms/enteredtext.h"

#include "common/cp1250.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <utility>

namespace lx::forms {

namespace {

const QString kGuardName = QStringLiteral("lx_enteredTextGuard");

// The piece an edit put into `before` to make `after` (what lies between their common start and
// common end), when it holds characters to replace: where it starts, its length, and its text as it
// enters.
struct Replacement {
    qsizetype from = 0, length = 0;
    QString text;
};
std::optional<Replacement> replacementFor(const QString& before, const QString& after, bool multiLine) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail)) ++tail;
    const QString piece = after.mid(head, after.size() - head - tail);
    QString entered = lx::enteredText(piece, multiLine);
    if (entered == piece) return std::nullopt;
    return Replacement{head, piece.size(), std::move(entered)};
}

bool isGuarded(QObject* entry) { return entry->findChild<QObject*>(kGuardName, Qt::FindDirectChildrenOnly) != nullptr; }

// A line entry: textEdited tells a user's edit from the program's setText, and comes before the
// edit's textChanged. A handler of the edit that sets the text once more (a data-aware entry puts
// back what was typed) has told textChanged of the edited text already: the text before the edit is
// then the one before that.
class LineGuard : public QObject {
public:
    explicit LineGuard(QLineEdit* entry) : QObject(entry), entry_(entry), known_(entry->text()) {
        setObjectName(kGuardName);
        connect(entry, &QLineEdit::textEdited, this, [this](const QString& after) { edited(after); });
        connect(entry, &QLineEdit::textChanged, this,
                [this](const QString& text) { previous_ = std::exchange(known_, text); });
    }

private:
    void edited(const QString& after) {
        if (!entry_->inputMask().isEmpty()) return;  // a mask takes printable characters only
        const std::optional<Replacement> r = replacementFor(known_ == after ? previous_ : known_, after, false);
        if (!r) return;
        // Once the edit is over, so that everyone told of it saw it whole first; as the user's own
        // edit, so that it is undoable and reported as typed.
        QMetaObject::invokeMethod(
            this,
            [this, after, r = *r] {
                if (entry_->text() != after) return;  // changed again since
                entry_->setSelection(int(r.from), int(r.length));
                entry_->insert(r.text);
            },
            Qt::QueuedConnection);
    }

    QLineEdit* entry_;
    QString known_, previous_;
};

// A multi-line entry: an edit of the user adds an undo step before its textChanged (typing that
// merges into the last step puts in no control character but a tab or a line break); the program's
// setPlainText adds none. A user's edit is settled once it is over.
class MemoGuard : public QObject {
public:
    explicit MemoGuard(QPlainTextEdit* memo) : QObject(memo), memo_(memo), known_(memo->toPlainText()) {
        setObjectName(kGuardName);
        connect(memo->document(), &QTextDocument::undoCommandAdded, this, [this] { userEdit_ = true; });
        connect(memo, &QPlainTextEdit::textChanged, this, [this] {
            if (!userEdit_) {
                known_ = memo_->toPlainText();
            } else if (!std::exchange(pending_, true)) {
                QMetaObject::invokeMethod(
                    this, [this] { settle(); }, Qt::QueuedConnection);
            }
        });
    }

private:
    void settle() {
        pending_ = userEdit_ = false;
        const QString now = memo_->toPlainText();
        if (!memo_->isReadOnly()) {
            if (const std::optional<Replacement> r = replacementFor(known_, now, true)) {
                QTextCursor c(memo_->document());
                c.setPosition(int(r->from));
                c.setPosition(int(r->from + r->length), QTextCursor::KeepAnchor);
                c.insertText(r->text);  // an undo step of its own: settled again, with nothing left
                return;
            }
        }
        known_ = now;
    }

    QPlainTextEdit* memo_;
    QString known_;
    bool userEdit_ = false;
    bool pending_ = false;
};

class EveryEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                guardEntry(line);
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
                guardEntry(memo);
        }
        return false;
    }
};

}  // namespace

void guardEntry(QLineEdit* entry) {
    if (entry && !isGuarded(entry)) new LineGuard(entry);
}

void guardEntry(QPlainTextEdit* memo) {
    if (memo && !isGuarded(memo)) new MemoGuard(memo);
}

QObject* guardEveryEntry(QCoreApplication* app) {
    auto* filter = new EveryEntry(app);
    app->installEventFilter(filter);
    return filter;
}

}  // namespace lx::forms
