/*
 * Binds edit, memo, check box, label, image and lookup combo widgets to one field of a table's
 * current record. Each widget owns a link whose callback, reload(), copies the field into the
 * widget, so a record move or field change reaches the screen that way. In the other direction a
 * user action first asks the link to put the table into edit state and only then writes the field.
 * The two text widgets hold typed text back behind modified_ until the focus leaves or the table
 * asks for pending data; the check box and combo write at once. Destructors detach the links
 * first.
 */
#include "platform/dataset/dbcontrols.h"

#include <QBuffer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPixmap>
#include <QTextCursor>

namespace lx {

// ---- FieldLink -----------------------------------------------------------------------------------------

void FieldLink::setFieldName(const QString& name) {
    field_ = name.trimmed();
    reload_();
}

// The tests run from source to field, so an unbound link, a closed table or an unknown name gives
// false without touching the table further.
bool FieldLink::hasField() const {
    Table* t = dataSet();
    return t && t->active() && !field_.isEmpty() && t->hasField(field_);
}

// Dereferences dataSet() unchecked: call it only after hasField() has returned true.
Field FieldLink::field() const { return dataSet()->fieldByName(field_); }

bool FieldLink::canModify() const { return hasField(); }

void FieldLink::recordChanged(const QString& f) {
    // An empty name stands for the whole record. Otherwise only a change of this field reloads the
    // control, so pending text survives changes to other fields.
    if (f.isEmpty() || f.compare(field_, Qt::CaseInsensitive) == 0) reload_();
}

namespace {
// Keys that change the text of an entry.
bool isEditingKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::DeleteEndOfWord)
        || e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) return true;
    const QString t = e->text();
    // Control characters do not count: Ctrl+C arrives as 0x03 and Enter as 0x0d, both below 0x20,
    // so copying or confirming does not put the table into edit state.
    return !t.isEmpty() && t[0].unicode() >= 0x20 && t[0].unicode() != 0x7f;
}

constexpr int kNoLimit = 32767;  // QLineEdit's default maximum length

// Starts editing for a control's user action; an error is reported for the control.
bool startEditing(FieldLink& link, QObject* control) {
    // The callers are Qt event handlers, which an exception must not leave; a refused edit and a
    // failed one both come back as false.
    try {
        return link.hasField() && link.edit();
    } catch (const std::exception& e) {
        reportControlError(control, e);
        return false;
    }
}

// The focus moves to another control of the window (not to a message box, menu or other window).
bool leavesControl(const QFocusEvent* e) {
    // In the excluded cases the text simply stays pending, and is written at a later focus change
    // or when the table asks for it.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

QString toStoredLines(QString s) {
    // Existing pairs are reduced first, as otherwise the next step would turn "\r\n" into
    // "\r\r\n". "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\n', QLatin1String("\r\n"));
    return s;
}

QString toShownLines(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}
}  // namespace

// ---- DBEdit --------------------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : MaskEdit(parent), link_([this] { reload(); }) {
    link_.onUpdateData = [this] { writeField(); };
    link_.onEditingChanged = [this] { applyReadOnly(); };
    // QLineEdit emits textEdited for user edits but not for setText(), so filling the entry from
    // the record does not count as typing.
    connect(this, &QLineEdit::textEdited, this, [this] { safely(this, [this] { onTextEdited(); }); });
    reload();
}

// Detaching while the widget is still whole keeps a late notification from calling reload() on a
// half-destroyed object.
DBEdit::~DBEdit() { link_.detach(); }

void DBEdit::setDataSource(DataSource* ds) { link_.setDataSource(ds); }
void DBEdit::setDataField(const QString& field) { link_.setFieldName(field); }

void DBEdit::setReadOnly(bool on) {
    readOnly_ = on;
    applyReadOnly();
}

// The table's edit state plays no part here: an entry on a browsing table must accept keys,
// because the first one starts the edit.
void DBEdit::applyReadOnly() { QLineEdit::setReadOnly(readOnly_ || !link_.canModify()); }

// Throws away text not yet written, since modified_ is cleared; code that must keep such text has
// to save it before anything that may cause a reload.
void DBEdit::reload() {
    reading_ = true;
    if (link_.hasField()) {
        const Field f = link_.field();
        // The field's width limits the entry unless the window set a limit of its own.
        if (mask().isNull() && f.dataType() == dbase::FieldType::Char
            && (maxLength() == kNoLimit || maxLength() == autoMaxLength_)) {
            setMaxLength(f.size());
            // Remembered so that the next reload can tell this limit from the window's own: after
            // a field 20 wide, one 30 wide raises the limit to 30, while a limit of 10 set by the
            // window stays.
            autoMaxLength_ = f.size();
        }
        setText(f.asString());
    } else {
        clear();
    }
    modified_ = false;
    reading_ = false;
    applyReadOnly();
}

void DBEdit::writeField() {
    if (!modified_ || !link_.hasField() || !link_.editing()) return;
    Field f = link_.field();
    QString t = text();
    // An unfilled mask on a number field is stored as empty text, not as whatever text() returns
    // for it.
    if (!mask().isNull() && f.isNumber() && isEmpty()) t.clear();
    f.setAsString(t);  // tells the links, which re-read this entry
    // Not reached when the field refuses the text with an exception, so the entry stays modified
    // and the write is tried again later.
    modified_ = false;
}

void DBEdit::updateRecord() { writeField(); }

void DBEdit::onTextEdited() {
    if (reading_) return;
    if (!link_.editing()) {
        // Text changed by a way the key handler did not see (a menu paste): start editing and keep
        // what was typed.
        const QString shown = displayText();
        // Taken before the edit starts, because notifications sent on the way may reload the
        // entry, replacing the text and moving the cursor.
        const int pos = cursorPosition();
        if (readOnly_ || !startEditing(link_, this)) {
            // Without edit state the text cannot be stored, so the entry goes back to the field's
            // value.
            reload();
            return;
        }
        reading_ = true;
        QLineEdit::setText(shown);
        setCursorPosition(pos);
        reading_ = false;
    }
    // Set last, since a reload during startEditing() clears the flag.
    modified_ = true;
}

void DBEdit::keyPressEvent(QKeyEvent* e) {
    // The first Escape only takes back the pending text and is consumed; with nothing pending it
    // goes on to the base class.
    if (e->key() == Qt::Key_Escape && modified_) {
        safely(this, [this] { reload(); });
        selectAll();
        e->accept();
        return;
    }
    // Editing has to start before the base class inserts the character, or a reload caused by the
    // start could wipe it out.
    if (isEditingKey(e) && !readOnly_ && !link_.editing()) {
        if (!startEditing(link_, this)) {
            e->ignore();
            return;
        }
    }
    MaskEdit::keyPressEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e) {
    MaskEdit::focusOutEvent(e);
    if (!modified_ || !leavesControl(e)) return;
    try {
        writeField();
    } catch (const std::exception& ex) {
        selectAll();
        // The focus returns before the report, so that the user lands on the refused text. If the
        // report opens another window, leavesControl() rejects that focus loss and the write is
        // not repeated.
        setFocus();
        reportControlError(this, ex);
    }
}

// ---- DBMemo --------------------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { reload(); }) {
    link_.onUpdateData = [this] { writeField(); };
    link_.onEditingChanged = [this] { applyReadOnly(); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike textEdited, textChanged also fires for setPlainText(), so without the reading_
        // test every reload would mark the memo as modified.
        if (!reading_) modified_ = true;
    });
    reload();
}

DBMemo::~DBMemo() { link_.detach(); }

void DBMemo::setDataSource(DataSource* ds) { link_.setDataSource(ds); }
void DBMemo::setDataField(const QString& field) { link_.setFieldName(field); }

void DBMemo::setReadOnly(bool on) {
    readOnly_ = on;
    applyReadOnly();
}

void DBMemo::applyReadOnly() { QPlainTextEdit::setReadOnly(readOnly_ || !link_.canModify()); }

void DBMemo::reload() {
    reading_ = true;
    setPlainText(link_.hasField() ? toShownLines(link_.field().asString()) : QString());
    modified_ = false;
    reading_ = false;
    applyReadOnly();
}

void DBMemo::writeField() {
    if (!modified_ || !link_.hasField() || !link_.editing()) return;
    link_.field().setAsString(toStoredLines(toPlainText()));
    modified_ = false;
}

void DBMemo::updateRecord() { writeField(); }

void DBMemo::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && modified_) {
        safely(this, [this] { reload(); });
        e->accept();
        return;
    }
    // Tested separately because isEditingKey() leaves out Enter, which in a memo inserts a line.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((isEditingKey(e) || enter) && !readOnly_ && !link_.editing()) {
        if (!startEditing(link_, this)) {
            e->ignore();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    // Pastes and drops arrive here even when no key was pressed, so edit state is ensured again
    // before the text goes in.
    if (readOnly_ || (!link_.editing() && !startEditing(link_, this))) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (!modified_ || !leavesControl(e)) return;
    try {
        writeField();
    } catch (const std::exception& ex) {
        // The text is left unselected here: with the whole memo selected, the next key would
        // replace all of it.
        setFocus();
        reportControlError(this, ex);
    }
}

// ---- DBCheckBox ------------------------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_([this] { reload(); }) { reload(); }

DBCheckBox::DBCheckBox(const QString& caption, QWidget* parent) : DBCheckBox(parent) { setText(caption); }

DBCheckBox::~DBCheckBox() { link_.detach(); }

void DBCheckBox::setDataSource(DataSource* ds) { link_.setDataSource(ds); }
void DBCheckBox::setDataField(const QString& field) { link_.setFieldName(field); }

void DBCheckBox::reload() {
    const bool on = link_.hasField() && link_.field().asBoolean();
    // Blocked so that showing another record does not look like a toggle to listeners; the former
    // state is restored, as the caller may have blocked signals itself.
    const bool block = blockSignals(true);
    setChecked(on);
    blockSignals(block);
}

// Qt calls this on a click. The box is not toggled directly: the negated field value is stored and
// reload() shows it, so after a refusal or error the box still matches the record. As reload()
// blocks signals, a click does not emit toggled().
void DBCheckBox::nextCheckState() {
    if (readOnly_ || !link_.hasField()) return;
    try {
        if (!link_.edit()) return;
        const bool on = !link_.field().asBoolean();
        link_.field().setAsBoolean(on);  // re-read through the link
    } catch (const std::exception& ex) {
        reportControlError(this, ex);
    }
}

// ---- DBText ----------------------------------------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent), link_([this] { reload(); }) {}
DBText::~DBText() { link_.detach(); }
void DBText::setDataSource(DataSource* ds) { link_.setDataSource(ds); }
void DBText::setDataField(const QString& field) { link_.setFieldName(field); }
void DBText::reload() { setText(link_.hasField() ? link_.field().asString() : QString()); }

// ---- DBImage ---------------------------------------------------------------------------------------------

DBImage::DBImage(QWidget* parent) : QLabel(parent), link_([this] { reload(); }) { setAlignment(Qt::AlignCenter); }

DBImage::~DBImage() { link_.detach(); }
void DBImage::setDataSource(DataSource* ds) { link_.setDataSource(ds); }
void DBImage::setDataField(const QString& field) { link_.setFieldName(field); }

void DBImage::setStretch(bool on) {
    stretch_ = on;
    render();
}

void DBImage::setCenter(bool on) {
    center_ = on;
    setAlignment(on ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    render();
}

void DBImage::reload() {
    // Emptied first so that an empty or unreadable field never leaves the previous record's
    // picture on screen.
    image_ = QImage();
    if (link_.hasField()) {
        try {
            const QByteArray bytes = link_.field().asPicture();
            if (!bytes.isEmpty()) image_ = QImage::fromData(bytes, "BMP");
        } catch (const dbase::DbError&) {
            // A stored value that is not a bitmap shows as no picture.
            image_ = QImage();
        }
    }
    render();
}

void DBImage::render() {
    if (image_.isNull()) {
        clear();
        return;
    }
    // Scaling starts from image_, which keeps its original size, so repeated resizing does not add
    // up losses.
    if (stretch_)
        setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    else
        setPixmap(QPixmap::fromImage(image_));
}

void DBImage::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    if (stretch_) render();
}

bool DBImage::setPicture(const QImage& image) {
    // Errors raised by the edit or by the field are not caught here and reach the caller; false
    // means only that there is no field or the edit was refused.
    if (!link_.hasField() || !link_.edit()) return false;
    Field f = link_.field();
    if (image.isNull()) {
        f.clear();
    } else {
        // Encoded in memory as BMP, the one format reload() decodes.
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "BMP");
        f.setAsPicture(bytes);
    }
    return true;
}

// ---- DBLookupComboBox ------------------------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), link_([this] { reload(); }), listLink_(this) {
    setEditable(false);
    // activated comes only from a user's choice, not from setCurrentIndex(), so showKey() cannot
    // trigger a write.
    connect(this, qOverload<int>(&QComboBox::activated), this, &DBLookupComboBox::onActivated);
}

DBLookupComboBox::~DBLookupComboBox() {
    link_.detach();
    listLink_.detach();
}

void DBLookupComboBox::setDataSource(DataSource* ds) { link_.setDataSource(ds); }
void DBLookupComboBox::setDataField(const QString& field) { link_.setFieldName(field); }

void DBLookupComboBox::setListSource(DataSource* ds) {
    listLink_.setDataSource(ds);
    listDirty_ = true;
    showKey();
}

void DBLookupComboBox::setKeyField(const QString& field) {
    keyField_ = field.trimmed();
    listDirty_ = true;
    showKey();
}

void DBLookupComboBox::setListField(const QString& field) {
    listField_ = field.trimmed();
    listDirty_ = true;
    showKey();
}

void DBLookupComboBox::reload() {
    // The key is kept apart from the current index, so a key missing from the list is not lost; it
    // just shows as no selection.
    keyValue_ = link_.hasField() ? link_.field().asString() : QString();
    showKey();
}

void DBLookupComboBox::setKeyValue(const QString& key) {
    keyValue_ = key;
    showKey();
}

void DBLookupComboBox::reloadList() {
    listDirty_ = true;
    showKey();
}

void DBLookupComboBox::ensureList() {
    // The list is read lazily: a hidden combo stays dirty until it is shown, and showing_ stops a
    // refill while showKey() is walking the items.
    if (!listDirty_ || showing_ || !isVisible()) return;
    Table* t = listLink_.dataSet();
    // Either field name stands in for the other, so setting one of them is enough for a list that
    // shows its own keys.
    const QString key = keyField_.isEmpty() ? listField_ : keyField_;
    const QString shown = listField_.isEmpty() ? keyField_ : listField_;
    const bool block = blockSignals(true);
    if (!t || !t->active() || key.isEmpty() || !t->hasField(key) || !t->hasField(shown)) {
        QComboBox::clear();
        // Marked clean although empty, so the check is not repeated until something dirties the
        // list again.
        listDirty_ = false;
        blockSignals(block);
        return;
    }
    if (t->state() != DataSetState::Browse) {  // read the list when the table browses again
        // listDirty_ stays set and the old items stay visible in the meantime.
        blockSignals(block);
        return;
    }
    QComboBox::clear();
    // Called from Qt's show and popup handling: a read error is reported for the list here.
    try {
        bool atEnd = false;
        Bookmark after = 0;
        while (!atEnd) {
            // Each round continues after the last bookmark of the one before: 1100 records come as
            // 512, 512 and 76.
            const QVector<Bookmark> chunk = t->fetchBookmarks(after, 512, &atEnd);
            for (Bookmark b : chunk) {
                const QStringList v = t->readRecord(b, {key, shown});
                // The shown text is the item's label and the key its data; a record that does not
                // yield both values is skipped.
                if (v.size() == 2) addItem(v[1], v[0]);
            }
            // Ends the loop even if atEnd was not set, and protects last(), which needs a
            // non-empty chunk.
            if (chunk.isEmpty()) break;
            after = chunk.last();
        }
    } catch (const std::exception& e) {
        QComboBox::clear();
        // A failed list counts as read, otherwise each later showKey() would report the same error
        // again; opening the popup tries anew.
        listDirty_ = false;
        blockSignals(block);
        reportControlError(this, e);
        return;
    }
    listDirty_ = false;
    blockSignals(block);
}

void DBLookupComboBox::showKey() {
    if (showing_) return;
    // Must come before showing_ is set, because ensureList() returns at once while it is.
    ensureList();
    showing_ = true;
    const bool block = blockSignals(true);
    int idx = -1;
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString() == keyValue_) {
            // With duplicate keys the first item wins.
            idx = i;
            break;
        }
    // An empty key selects nothing, even if the list holds an item whose key is empty.
    setCurrentIndex(keyValue_.isEmpty() ? -1 : idx);
    blockSignals(block);
    showing_ = false;
}

void DBLookupComboBox::listChanged() {
    listDirty_ = true;
    // A list that is not shown is read again when it is shown.
    if (isVisible()) showKey();
}

void DBLookupComboBox::showEvent(QShowEvent* e) {
    QComboBox::showEvent(e);
    showKey();
}

void DBLookupComboBox::showPopup() {
    // Each opening reads the table afresh, so the user chooses from current records.
    listDirty_ = true;
    ensureList();
    showKey();
    QComboBox::showPopup();
}

void DBLookupComboBox::onActivated(int index) {
    const QString key = index >= 0 ? itemData(index).toString() : QString();
    if (readOnly_) {
        // Qt has already moved the selection when activated arrives, so every refused path calls
        // showKey() to put the old one back.
        showKey();
        return;
    }
    if (link_.dataSource()) {
        try {
            if (!link_.hasField() || !link_.edit()) {
                showKey();
                return;
            }
            link_.field().setAsString(key);  // re-read through the link
        } catch (const std::exception& ex) {
            showKey();
            reportControlError(this, ex);
            return;
        }
    } else {
        // Without a data source the combo works unbound and holds the chosen key itself.
        keyValue_ = key;
    }
    // Reached only once the key is stored; choosing the same item again emits it too.
    emit keyValueChanged(key);
}

}  // namespace lx
