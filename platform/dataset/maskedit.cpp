/*
 * Joins EditMask to QLineEdit: Qt's input mask governs the typing, and EditMask reads the shown
 * text back. The reading goes through displayText(), which still has the blank character in
 * unfilled positions. A key is tried first as a decimal comma that moves digits, then as a
 * character to be replaced, and otherwise goes to QLineEdit as it came.
 */
#include "platform/dataset/maskedit.h"

#include <QKeyEvent>

namespace lx {

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) { setEditMask(mask); }

void MaskEdit::setEditMask(const QString& mask) {
    mask_ = EditMask(mask);
    setInputMask(mask_.qtInputMask());
}

// QLineEdit::text is not virtual, so a call through a QLineEdit pointer gets Qt's text and not
// this one.
QString MaskEdit::text() const {
    if (mask_.isNull()) return QLineEdit::text();
    return mask_.textFromDisplay(displayText());
}

void MaskEdit::setText(const QString& text) { QLineEdit::setText(text); }

bool MaskEdit::isEmpty() const {
    if (mask_.isNull()) return QLineEdit::text().trimmed().isEmpty();
    return mask_.isEmptyDisplay(displayText());
}

void MaskEdit::clear() { QLineEdit::clear(); }

void MaskEdit::keyPressEvent(QKeyEvent* e) {
    if (!mask_.isNull() && !isReadOnly() && e->text().size() == 1) {
        const QChar typed = mask_.typedAs(e->text()[0]);
        // A typed key replaces a selection, so the digits are moved only when there is a bare
        // cursor.
        const EditMask::CommaShift shift =
            hasSelectedText() ? EditMask::CommaShift{} : mask_.decimalComma(displayText(), cursorPosition(), typed);
        if (shift.from >= 0) {
            // Replaced as the user's own edit: undoable, and reported as typed.
            setSelection(shift.from, int(shift.replacement.size()));
            insert(shift.replacement);
            e->accept();
            return;
        }
        if (typed != e->text()[0]) {
            // The character of an event is fixed, so a second event carries the comma; its
            // accepted state is copied back for the sender of the first.
            QKeyEvent comma(e->type(), Qt::Key_Comma, e->modifiers(), QString(typed), e->isAutoRepeat(),
                            quint16(e->count()));
            QLineEdit::keyPressEvent(&comma);
            e->setAccepted(comma.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

}  // namespace lx
