#pragma once
// Data-aware controls: each is bound to a data source and a field, shows the field of the table's
// current record and follows the cursor; typing puts the table into edit state (when its data
// source allows) and the typed text reaches the record when the control is left or the record is
// posted. An error raised by leaving a control is handed to reportControlError with the control.

#include "platform/dataset/datasource.h"
#include "platform/dataset/maskedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>

namespace lx {

// Common binding of a control to one field.
class FieldLink : public DataLink {
public:
    explicit FieldLink(std::function<void()> reload) : reload_(std::move(reload)) {}
    void setFieldName(const QString& name);
    // The bound field when the table is open and has it.
    bool hasField() const;
    Field field() const;
    // Whether the control may change the field now (bound, open, not a read-only control).
    bool canModify() const;

    std::function<void()> onUpdateData;
    std::function<void()> onEditingChanged;

    void activeChanged() override { reload_(); }
    void dataSetChanged() override { reload_(); }
    void dataSetScrolled() override { reload_(); }
    void recordChanged(const QString& f) override;
    void editingChanged() override {
        if (onEditingChanged) onEditingChanged();
    }
    void updateData() override {
        if (onUpdateData) onUpdateData();
    }

private:
    std::function<void()> reload_;
    QString field_;
};

// Entry bound to a field, with an optional edit mask. For a number field with a mask, an entry
// holding only its fixed characters gives the field no value.
class DBEdit : public MaskEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field);
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // True while the entry holds typed text that has not reached the record.
    bool isModified() const { return modified_; }
    // Moves the typed text into the record now (ConversionError on a bad number).
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void reload();
    void writeField();
    void onTextEdited();
    void applyReadOnly();

    FieldLink link_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool reading_ = false;
    int autoMaxLength_ = -1;
};

// Multi-line entry bound to a memo (or text) field. Lines are stored with CR LF between them.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    ~DBMemo() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field);
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    bool isModified() const { return modified_; }
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void reload();
    void writeField();
    void applyReadOnly();

    FieldLink link_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool reading_ = false;
};

// Check box bound to a logical field; a field without a value shows unchecked.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& caption, QWidget* parent = nullptr);
    ~DBCheckBox() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field);
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

protected:
    void nextCheckState() override;

private:
    void reload();
    FieldLink link_;
    bool readOnly_ = false;
};

// Read-only text of a field.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    ~DBText() override;
    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field);

private:
    void reload();
    FieldLink link_;
};

// Picture (BMP) field. Centred by default; stretched over the control when asked.
class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);
    ~DBImage() override;
    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field);

    void setStretch(bool on);
    bool stretch() const { return stretch_; }
    void setCenter(bool on);
    bool center() const { return center_; }

    // The picture shown (null when none).
    QImage picture() const { return image_; }
    // Puts the table into edit state and stores the picture (a null image clears the field).
    // False when the table cannot be edited.
    bool setPicture(const QImage& image);
    bool clearPicture() { return setPicture(QImage()); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void reload();
    void render();
    FieldLink link_;
    QImage image_;
    bool stretch_ = false;
    bool center_ = true;
};

// Look-up list: offers the values of a field of another table (the list table, in its current
// order and filter) and stores the chosen value. Key field and list field are the same field in
// this program, so the value shown is the value stored. Without a data source it works on its own
// value (keyValue / setKeyValue).
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& field);
    void setListSource(DataSource* ds);
    void setKeyField(const QString& field);
    QString keyField() const { return keyField_; }
    void setListField(const QString& field);
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

    // The chosen key ("" when none).
    QString keyValue() const { return keyValue_; }
    void setKeyValue(const QString& key);
    // Re-reads the values of the list table (a list that is not shown reads them when shown).
    void reloadList();

    void showPopup() override;

protected:
    void showEvent(QShowEvent* e) override;

signals:
    // The user chose a value.
    void keyValueChanged(const QString& key);

private:
    class ListLink : public DataLink {
    public:
        explicit ListLink(DBLookupComboBox* owner) : owner_(owner) {}
        void activeChanged() override { owner_->listChanged(); }
        void dataSetChanged() override { owner_->listChanged(); }
        void dataSetScrolled() override {}
        void recordChanged(const QString&) override {}

    private:
        DBLookupComboBox* owner_;
    };

    void reload();
    void showKey();
    void ensureList();
    void listChanged();
    void onActivated(int index);

    FieldLink link_;
    ListLink listLink_;
    QString keyField_;
    QString listField_;
    QString keyValue_;
    bool readOnly_ = false;
    bool listDirty_ = true;
    bool showing_ = false;
};

}  // namespace lx
