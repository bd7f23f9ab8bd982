/*
 * Filters the photos of the open album by conditions on their detail tables, such as categories,
 * keywords or models. Each condition becomes a set of photo titles, the sets are joined by "and"
 * or "or", and the outcome is stored as an "X" mark in the photo rows, on which the photo table is
 * then filtered. The dialog gathers the conditions as plain texts, previews them when a control
 * loses the focus, and checks them before a run. OtherFilterOn in the shared data state tells that
 * such a filter stands; the dialog refuses a new run until it is removed.
 */
#include "browse/detailfilter.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "common/ui/msgbox.h"
#include "common/ui/waitcursor.h"
#include "data/datamodule.h"
#include "data/names.h"
#include "data/photofiles.h"
#include "forms/entermovesfocus.h"
#include "forms/windowregistry.h"
#include "platform/dataset/table.h"
#include "platform/dbase/filescan.h"
#include "platform/dbase/filterexpr.h"

namespace lx::browse {

// Ties each caption the user picks to the detail table and the field it tests. Two captions share
// one table and differ only in the field, PRG or MUV. The list is built once and never changes, so
// pointers into it stay valid.
const QList<DetailFilterField>& detailFilterFields() {
    static const QList<DetailFilterField> fields = {
        {QStringLiteral("Kategória"), lx::names::tbl_Foto_kateg, QStringLiteral("KAT")},
        {QStringLiteral("Kulcsszó"), lx::names::tbl_Foto_kszo, QStringLiteral("KSZO")},
        {QStringLiteral("H. világítási eszköz"), lx::names::tbl_Foto_hvilleszk, QStringLiteral("NEV")},
        {QStringLiteral("Használt szűrő"), lx::names::tbl_Foto_szuro, QStringLiteral("SZURO")},
        {QStringLiteral("Használt háttér"), lx::names::tbl_Foto_hatter, QStringLiteral("HATTER")},
        {QStringLiteral("Szerkesztő program"), lx::names::tbl_Foto_szerkmuv, QStringLiteral("PRG")},
        {QStringLiteral("Szerkesztési művelet"), lx::names::tbl_Foto_szerkmuv, QStringLiteral("MUV")},
        {QStringLiteral("Modell neve"), lx::names::tbl_Foto_modell, QStringLiteral("MODELL")},
    };
    return fields;
}

// These texts go unchanged into the filter expression, so an entry must be an operator that the
// expression parser knows.
const QStringList& detailFilterOperators() {
    static const QStringList ops = {QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("="),
                                    QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
    return ops;
}

namespace {

// The match is exact apart from blanks around the text, upper and lower case included; null when
// no caption fits.
const DetailFilterField* fieldOf(const QString& caption) {
    const QString t = caption.trimmed();
    for (const DetailFilterField& f : detailFilterFields())
        if (f.caption == t) return &f;
    return nullptr;
}

// A row is either wholly empty or wholly filled. "Kulcsszó", "=" and no value is an error, three
// empty texts are not. The value is not trimmed, so a single blank counts as filled.
bool rowInError(const DetailRowText& row) {
    const QString caption = recognisedCaption(row.caption);
    const QString op = recognisedOperator(row.op);
    // A caption or an operator typed outside the lists can never be tested.
    if (!row.caption.trimmed().isEmpty() && caption.isEmpty()) return true;
    if (!row.op.trimmed().isEmpty() && op.isEmpty()) return true;
    const bool anyFilled = !caption.isEmpty() || !op.isEmpty() || !row.value.isEmpty();
    const bool anyEmpty = caption.isEmpty() || op.isEmpty() || row.value.isEmpty();
    return anyFilled && anyEmpty;
}

}  // namespace

// Gives the trimmed caption or an empty string, so callers test for emptiness instead of handling
// a null pointer.
QString recognisedCaption(const QString& text) { return fieldOf(text) ? text.trimmed() : QString(); }

QString recognisedOperator(const QString& text) {
    const QString t = text.trimmed();
    return detailFilterOperators().contains(t) ? t : QString();
}

// Rows that are not yet complete are left out without complaint, since the preview is also built
// while the user is still filling them in. A complete row gives a line such as "Kulcsszó =
// tenger".
QStringList detailPreviewLines(const QVector<DetailRowText>& rows) {
    QStringList lines;
    for (const DetailRowText& row : rows) {
        const QString caption = recognisedCaption(row.caption);
        const QString op = recognisedOperator(row.op);
        if (caption.isEmpty() || op.isEmpty() || row.value.isEmpty()) continue;
        lines << caption + QLatin1Char(' ') + op + QLatin1Char(' ') + row.value;
    }
    return lines;
}

// Requires at least one used row besides the absence of errors, so a form left empty is not valid.
// Once a row has passed the error check, a recognised caption implies that its operator and value
// are there too.
bool detailRowsValid(const QVector<DetailRowText>& rows) {
    bool anyFilled = false;
    for (const DetailRowText& row : rows) {
        if (rowInError(row)) return false;
        if (!recognisedCaption(row.caption).isEmpty()) anyFilled = true;
    }
    return anyFilled;
}

// Puts the field name in place of the caption and leaves the writing of the value as a constant to
// the filter module. An unknown caption gives an empty condition.
QString detailRowCondition(const DetailRowText& row) {
    const DetailFilterField* f = fieldOf(row.caption);
    if (!f) return {};
    return f->field + QLatin1Char(' ') + row.op + QLatin1Char(' ') + lx::dbase::filterConstant(row.value);
}

// An empty total gives "0%" and avoids the division by zero. In the default rounding mode halves
// go to the even number: 1 of 200 is 0.5 and gives "0%", 3 of 200 is 1.5 and gives "2%".
QString percentText(qint64 done, qint64 total) {
    if (total <= 0) return QStringLiteral("0%");
    const double percent = std::nearbyint(double(done) * 100.0 / double(total));
    return QString::number(qint64(percent)) + QLatin1Char('%');
}

// Returns how many photos carry the mark at the end, those marked before the run included. It
// expects rows that passed detailRowsValid. On an error the filter is taken off, OtherFilterOn is
// 0 and the error goes on to the caller.
qint64 runDetailFilter(lx::data::TDataModule2& data, const QVector<DetailRowText>& rows, DetailJoin join,
                       const std::function<void(qint64, qint64)>& progress) {
    lx::Table& foto = *data.tbl_Foto;
    qint64 marked = 0;
    try {
        // Lives inside the try block, so it has already ended when the handler below resets the
        // filter.
        lx::data::PhotoTableBatch batch(data);
        // No filter stays on: a general filter is replaced, the marks of an earlier run go.
        foto.checkBrowseMode();
        foto.setFiltered(false);
        foto.setFilter(QString());

        // Each used row: the titles of the photos that have a detail row satisfying it.
        QVector<QSet<QString>> matches;
        for (const DetailRowText& row : rows) {
            // An unused row must add no set at all: an empty set would make every photo fail when
            // all rows have to hold.
            if (row.caption.trimmed().isEmpty()) continue;
            QSet<QString> titles;
            if (const DetailFilterField* f = fieldOf(row.caption)) {
                // The scan reads the detail file by its name and follows the table's own setting
                // for upper and lower case. A photo with several matching detail rows enters the
                // set once.
                lx::Table* detail = data.table(f->table);
                if (detail && detail->active())
                    lx::dbase::scanTextFields(detail->tableName(), {QStringLiteral("CIM")}, detailRowCondition(row),
                                              detail->filterCaseInsensitive(),
                                              [&](lx::Bookmark, const QStringList& t) { titles.insert(t[0]); });
            }
            // Added even when the table was not open or nothing matched. Such an empty set rejects
            // every photo under All and changes nothing under Any.
            matches << titles;
        }

        // Every photo ends with "X" when it meets the rows and with an empty mark otherwise; only
        // the marks that change are written, a few thousand photos' worth at a time under one lock.
        const QVector<lx::data::PhotoMark> photos = lx::data::photoMarks(data);
        const qint64 total = photos.size();
        constexpr qint64 kPhotosPerWrite = 4096;
        QVector<lx::Bookmark> toMark, toClear;
        // Writes both waiting lists and empties them, so no record is written twice. Only the "X"
        // marks add to the result; cleared ones do not.
        auto write = [&] {
            marked += lx::data::writePhotoMarks(data, toMark, QStringLiteral("X"));
            lx::data::writePhotoMarks(data, toClear, QString());
            toMark.clear();
            toClear.clear();
        };
        qint64 done = 0;
        for (const lx::data::PhotoMark& photo : photos) {
            // All starts from true and falls at the first set without the title; Any starts from
            // false and rises at the first set with it. A photo found in one of two sets thus
            // passes under Any only. With no sets at all no photo passes.
            bool hit = join == DetailJoin::All && !matches.isEmpty();
            for (const QSet<QString>& titles : matches) {
                const bool in = titles.contains(photo.title);
                if (join == DetailJoin::All && !in) {
                    hit = false;
                    break;
                }
                if (join == DetailJoin::Any && in) {
                    hit = true;
                    break;
                }
            }
            // A photo that already has its "X" is counted here because it never reaches the write.
            // One that fails with an empty mark needs nothing.
            if (hit && photo.mark == QLatin1String("X"))
                ++marked;
            else if (hit)
                toMark << photo.record;
            else if (!photo.mark.isEmpty())
                toClear << photo.record;
            ++done;
            // The second test writes the remainder: 10000 photos are written after 4096, 8192 and
            // 10000. An album without photos never enters the loop and has nothing to write.
            if (done % kPhotosPerWrite == 0 || done == total) write();
            if (progress) progress(done, total);
        }
        // The filter on the marks; it places the cursor on the first marked photo.
        foto.setFiltered(false);
        // Set only after the last marks are written, so the filter works on the finished result.
        foto.setFilter(lx::data::kPhotoMarkFilter);
        foto.setFiltered(true);
        // Comes last, so the state claims a filter only when every step before it succeeded.
        data.state().OtherFilterOn = 1;
    } catch (...) {
        try {
            foto.setFiltered(false);
            foto.setFilter(QString());
        } catch (...) {
            // The error that ended the run is the one to report.
        }
        // Reached even when the clean-up failed, because the inner handler swallows that second
        // error. The rethrow then passes on the first one.
        data.state().OtherFilterOn = 0;
        throw;
    }
    return marked;
}

// Shows the photo count in those of the two photo windows that are open and visible. A null
// `count` means it is not known: the table is then asked once, at the first label that needs it,
// and the answer is reused for the next.
void refreshPhotoViewCounts(lx::data::TDataModule2& data, QString count) {
    const QList<QPair<QString, QString>> views = {{lx::names::TForm122, QStringLiteral("Label2")},
                                                  {lx::names::TForm130, QStringLiteral("Label10")}};
    for (const auto& [window, labelName] : views) {
        QWidget* w = lx::forms::WindowRegistry::instance().existing(window);
        if (!w || !w->isVisible()) continue;
        if (auto* label = w->findChild<QLabel*>(labelName)) {
            if (count.isNull()) count = QString::number(data.tbl_Foto->recordCount());
            label->setText(count);
        }
    }
}

}  // namespace lx::browse

namespace {

// The bracket that joins the five rows to the two radio buttons.
class Bracket : public QWidget {
public:
    explicit Bracket(QWidget* parent) : QWidget(parent) { setFixedWidth(16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        // In a widget 16 wide and 150 high the vertical line stands at x = 8 from y = 6 to 144.
        // Short strokes at its ends point left to the rows, and one at y = 75 points right to the
        // radio buttons.
        const int x = width() / 2, top = 6, bottom = height() - 6, mid = height() / 2;
        p.drawLine(0, top, x, top);
        p.drawLine(x, top, x, bottom);
        p.drawLine(0, bottom, x, bottom);
        p.drawLine(x, mid, width(), mid);
    }
};

}  // namespace

using lx::forms::makeButton;
using lx::forms::makeLabel;

// Builds the controls, lays them out, then connects them. The row controls are kept in lists that
// the other methods walk by row index.
TForm141::TForm141(lx::data::TDataModule2& data, QWidget* parent)
    : CatalogDialog(data, parent, lx::names::TForm141, QStringLiteral("Fotó adatok szűrése /egyéb/:")) {
    BitBtn2 = makeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("Beállít"),
                         QStringLiteral("Szűrés|Megadott szűrési feltétel beállítása !"));
    BitBtn3 = makeButton(this, QStringLiteral("BitBtn3"), QStringLiteral("Alaphelyzet"),
                         QStringLiteral("Alaphelyzet|Szűrési beállítások elvetése !"));
    SpeedButton1 = lx::forms::makeToolButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("view-filter"),
                                             QStringLiteral("Filter törlése|Beállított szűrési feltétel törlése !"));
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("Befejezés"), QStringLiteral("Befejezés !"));
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Feltételnek megfelelő rekordok sz."));
    Label2 = makeLabel(this, QStringLiteral("Label2"), QString(), true);

    QStringList captions;
    for (const lx::browse::DetailFilterField& f : lx::browse::detailFilterFields()) captions << f.caption;
    auto combo = [this](int number, const QStringList& items, int width) {
        return lx::forms::makeListCombo(this, QStringLiteral("ComboBox%1").arg(number), items, width);
    };
    auto* grid = new QGridLayout;
    grid->addWidget(makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Adat")), 0, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Label4"), QStringLiteral("Reláció")), 0, 2);
    grid->addWidget(makeLabel(this, QStringLiteral("Label5"), QStringLiteral("Érték")), 0, 3);
    // Combo boxes are numbered in steps of three: row 0 has ComboBox1 and ComboBox2, row 4 has
    // ComboBox13 and ComboBox14. The numbers between, 3 to 15, stay unused; the value fields are
    // Edit1 to Edit5.
    for (int k = 0; k < 5; ++k) {
        auto* number = new QLabel(QStringLiteral("%1.").arg(k + 1), this);
        QComboBox* caption = combo(3 * k + 1, captions, 170);
        QComboBox* op = combo(3 * k + 2, lx::browse::detailFilterOperators(), 60);
        auto* value = new QLineEdit(this);
        value->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        value->setMinimumWidth(190);
        // The three lists run in parallel, one entry per row, and must be filled together. The
        // fourth holds the same controls in reading order, for the focus handling and the tab
        // order.
        captionCombos_ << caption;
        operatorCombos_ << op;
        valueEdits_ << value;
        rowControls_ << caption << op << value;
        grid->addWidget(number, k + 1, 0);
        grid->addWidget(caption, k + 1, 1);
        grid->addWidget(op, k + 1, 2);
        grid->addWidget(value, k + 1, 3);
    }
    grid->setColumnStretch(3, 1);
    auto* bracket = new Bracket(this);
    // Starts below the headings and spans the five condition rows, as does the column of radio
    // buttons beside it.
    grid->addWidget(bracket, 1, 4, 5, 1);
    RadioButton1 = new QRadioButton(QStringLiteral("És"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Vagy"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    auto* join = new QVBoxLayout;
    join->addStretch(1);
    join->addWidget(RadioButton1);
    join->addWidget(RadioButton2);
    join->addStretch(1);
    grid->addLayout(join, 1, 5, 5, 1);

    GroupBox1 = new QGroupBox(QStringLiteral(" Szűrési feltétel "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(true);
    // Room for five lines, one for each row that can appear in the preview.
    Memo1->setMinimumHeight(5 * Memo1->fontMetrics().lineSpacing() + 12);
    Panel10 = makeLabel(GroupBox1, QStringLiteral("Panel10"), QString(), true);
    Panel10->setFrameShape(QFrame::Panel);
    Panel10->setFrameShadow(QFrame::Sunken);
    Panel10->setAlignment(Qt::AlignCenter);
    // Sized for the longer of the two texts, so the panel keeps its size when it changes between
    // "ÉS" and "VAGY".
    Panel10->setFixedSize(Panel10->fontMetrics().horizontalAdvance(QStringLiteral("VAGY")) + 24,
                          Panel10->fontMetrics().height() + 14);
    auto* group1 = new QHBoxLayout(GroupBox1);
    group1->addWidget(Memo1, 1);
    group1->addWidget(Panel10, 0, Qt::AlignVCenter);

    GroupBox2 = new QGroupBox(QStringLiteral(" Eljárás "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Label8 = makeLabel(GroupBox2, QStringLiteral("Label8"), QStringLiteral("Adatgyűjtés:"));
    Label9 = makeLabel(GroupBox2, QStringLiteral("Label9"), QStringLiteral("0%"), true);
    // Wide enough for the longest percentage, so the progress bar beside it does not shift during
    // a run.
    Label9->setMinimumWidth(Label9->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 8);
    ProgressBar1 = new QProgressBar(GroupBox2);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    lx::forms::setProgressRange(ProgressBar1, 0);
    ProgressBar1->setValue(0);
    auto* group2 = new QHBoxLayout(GroupBox2);
    group2->addWidget(Label8);
    group2->addWidget(Label9);
    group2->addWidget(ProgressBar1, 1);

    auto* count = new QVBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Label2);
    auto* header = new QHBoxLayout;
    header->addLayout(count);
    header->addStretch(1);
    header->addWidget(BitBtn2);
    header->addWidget(BitBtn3);
    header->addWidget(SpeedButton1);
    header->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(grid);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(GroupBox2);

    QList<QWidget*> order;
    order << rowControls_ << RadioButton1 << RadioButton2 << BitBtn2 << BitBtn3 << SpeedButton1 << BitBtn1;
    // Qt takes the tab order as pairs, so each control is chained to the one before it: the rows
    // first, then the join, then the buttons.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Every row control needs both: the event filter notices when it loses the focus, the key
    // handler lets Enter move on to the next one.
    for (QWidget* c : rowControls_) {
        c->installEventFilter(this);
        lx::forms::onKeyPress(c, [c](QKeyEvent* e) { return lx::forms::EnterMovesFocus(c, e); });
    }
    RadioButton1->installEventFilter(this);
    RadioButton2->installEventFilter(this);
    // The signal is `clicked`, which a call of setChecked does not emit, so resetting the form
    // does not run this handler.
    lx::forms::handle(RadioButton1, &QRadioButton::clicked, [this] { RadioButtonChange(); });
    lx::forms::handle(RadioButton2, &QRadioButton::clicked, [this] { RadioButtonChange(); });
    lx::forms::handle(BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    lx::forms::handle(BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
    lx::forms::handle(SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    lx::forms::handle(BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    showCount(false);
    fixSize();
}

// Gives the texts as typed, with one entry per row even when it is empty; recognising and skipping
// is left to the functions that read them.
QVector<lx::browse::DetailRowText> TForm141::rowTexts() const {
    QVector<lx::browse::DetailRowText> rows;
    for (int k = 0; k < captionCombos_.size(); ++k)
        rows.push_back({captionCombos_[k]->currentText(), operatorCombos_[k]->currentText(), valueEdits_[k]->text()});
    return rows;
}

// The preview follows finished entries, not single keystrokes. The event is only observed: it goes
// on to the base class in every case.
bool TForm141::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            if (rowControls_.contains(w))
                lx::forms::safely(w, [this] { BuildOtherFilterPreview(); });
            else if (w == RadioButton1 || w == RadioButton2)
                lx::forms::safely(w, [this] { RadioButtonChange(); });
        }
    }
    return CatalogDialog::eventFilter(watched, event);
}

void TForm141::BuildOtherFilterPreview() {
    // The memo must be filled first, because RadioButtonChange reads it to decide whether there is
    // anything to join.
    Memo1->setPlainText(lx::browse::detailPreviewLines(rowTexts()).join(QLatin1Char('\n')));
    RadioButtonChange();
}

void TForm141::RadioButtonChange() {
    // Without a preview line there is no condition to join, so the panel is left as it is.
    if (Memo1->toPlainText().isEmpty()) return;
    Panel10->setText(RadioButton1->isChecked() ? QStringLiteral("ÉS") : QStringLiteral("VAGY"));
}

void TForm141::showCount(bool shown) {
    Label1->setVisible(shown);
    Label2->setVisible(shown);
}

// Empties the rows, the preview and the progress and returns to "and". With `keepPercent` the
// percentage of the last run stays on view.
void TForm141::resetForm(bool keepPercent) {
    for (int k = 0; k < captionCombos_.size(); ++k) {
        for (QComboBox* c : {captionCombos_[k], operatorCombos_[k]}) {
            // Both calls are needed: a text typed by hand can stand there while the index is
            // already -1, and setting the index again would not remove it.
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        }
        valueEdits_[k]->clear();
    }
    Panel10->clear();
    Memo1->clear();
    RadioButton1->setChecked(true);
    ProgressBar1->setValue(0);
    if (!keepPercent) Label9->setText(QStringLiteral("0%"));
}

// Shows the count whenever the photo table is filtered, whichever window set the filter. The
// condition rows start empty even then, so the form does not repeat the conditions of a standing
// filter.
void TForm141::FormShow() {
    lx::Table& foto = *dataModule().tbl_Foto;
    if (foto.filtered()) {
        Label2->setText(QString::number(foto.recordCount()));
        showCount(true);
    } else {
        showCount(false);
    }
    resetForm(false);
    BitBtn2->setEnabled(true);
}

// Checks the conditions, then whether a filter already stands, and only then runs. After a
// successful run the button stays disabled until the filter is removed or the form is shown again.
void TForm141::BitBtn2Click() {
    const QVector<lx::browse::DetailRowText> rows = rowTexts();
    if (!lx::browse::detailRowsValid(rows)) {
        lx::msg::warning(QStringLiteral("Hibás a szűrési feltétel !!!"));
        return;
    }
    auto& data = dataModule();
    if (data.state().OtherFilterOn == 1) {
        lx::msg::warning(QStringLiteral("Szűrési feltétel már be van állítva (előbb törölni kell) !!!"));
        return;
    }
    // Made after the warnings, so the busy cursor covers only the run itself and ends with the
    // method, by an error too.
    lx::WaitCursor busy;
    BitBtn2->setEnabled(false);
    ProgressBar1->setValue(0);
    const lx::browse::DetailJoin join =
        RadioButton1->isChecked() ? lx::browse::DetailJoin::All : lx::browse::DetailJoin::Any;
    qint64 marked = 0;
    try {
        marked = lx::browse::runDetailFilter(data, rows, join, [this](qint64 done, qint64 total) {
            // The number of photos is known only once the run reports it, so the first call sets
            // the range of the bar.
            if (done == 1) lx::forms::setProgressRange(ProgressBar1, total);
            const QString text = lx::browse::percentText(done, total);
            // Most calls end here. With 100000 photos the text changes about once per 1000, which
            // keeps painting from slowing the run. The last call always passes, so the bar ends
            // full.
            if (text == Label9->text() && done != total) return;
            // The run does not return to the event loop: the progress is painted as it changes.
            Label9->setText(text);
            ProgressBar1->setValue(int(done));
            Label9->repaint();
            ProgressBar1->repaint();
        });
    } catch (...) {
        // The run has already dropped its filter when the error arrives here, so the button is
        // freed for another try and the open windows get the count of the table as it now stands.
        BitBtn2->setEnabled(true);
        lx::browse::refreshPhotoViewCounts(data);
        throw;
    }
    // The filter shows the photos marked: their number is the count, read from no file.
    const QString count = QString::number(marked);
    Label2->setText(count);
    showCount(true);
    // Handing the count over spares the photo windows from asking the table for it.
    lx::browse::refreshPhotoViewCounts(data, count);
}

void TForm141::SpeedButton1Click() {
    auto& data = dataModule();
    // The form is reset in the callback, not after the call, so it changes only if
    // ClearPhotoFilter runs it. The percentage of the last run is kept here.
    lx::data::ClearPhotoFilter(data, [this, &data] {
        showCount(false);
        resetForm(true);
        lx::browse::refreshPhotoViewCounts(data);
        BitBtn2->setEnabled(true);
    });
}

void TForm141::BitBtn3Click() {
    auto& data = dataModule();
    lx::WaitCursor busy;
    showCount(false);
    resetForm(false);
    // The counts are refreshed after the removal, so the photo windows show the number without the
    // filter. The form, percentage included, is reset without asking whether a filter was set.
    lx::data::RemovePhotoFilter(data);
    lx::browse::refreshPhotoViewCounts(data);
    BitBtn2->setEnabled(true);
}

void TForm141::BitBtn1Click() { close(); }
