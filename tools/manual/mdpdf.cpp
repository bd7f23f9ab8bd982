// Turns the user guide, a Markdown text in UTF-8, into an A4 PDF with page numbers:
//
//   lumidex-mdpdf GUIDE.md OUT.pdf
//
// Runs without a display (the offscreen platform); the fonts come from fontconfig.

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: lumidex-mdpdf GUIDE.md OUT.pdf\n", stderr);
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lumidex-mdpdf: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    if (text.trimmed().isEmpty()) {
        std::fprintf(stderr, "lumidex-mdpdf: %s is empty\n", qPrintable(args[1]));
        return 1;
    }

    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc.setMarkdown(text);
    doc.setMetaInformation(QTextDocument::DocumentTitle, doc.firstBlock().text());

    // Written beside and renamed, so that a failed run leaves no half file behind.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "lumidex-mdpdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    {
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        pdf.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
        pdf.setCreator(QStringLiteral("Lumidex"));
        doc.print(&pdf);  // breaks the text into pages, 2 cm margins, the page number at the foot
    }
    if (!out.commit()) {
        std::fprintf(stderr, "lumidex-mdpdf: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
