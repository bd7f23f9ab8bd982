#pragma once
// A line entry with an edit mask (see editmask.h). text() gives the entry's text as
// the program reads it: fixed characters included when the mask saves them, unfilled positions
// as blanks. Without a mask it is a plain line entry.

#include "platform/dataset/editmask.h"

#include <QLineEdit>

namespace lx {

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);

    void setEditMask(const QString& mask);
    const EditMask& mask() const { return mask_; }

    // The entry's text (hides QLineEdit::text, which drops unfilled positions).
    QString text() const;
    // Puts a text into the entry through the mask.
    void setText(const QString& text);
    // True when the entry holds only its fixed characters (or nothing).
    bool isEmpty() const;
    // Back to the blank mask.
    void clear();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    EditMask mask_;
};

}  // namespace lx
