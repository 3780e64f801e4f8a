/*
 * Turns a document into a PNG by showing it in a real spreadsheet control and grabbing the widget.
 * The command line is parsed in full before the document is read, so bad usage costs no file
 * access. The control is sized and loaded first, then the sheet and the extra section are chosen,
 * and only then is it shown and grabbed, since the picture holds the state at that moment.
 * Failures leave as BadUsage or BadInput exceptions, so the function returns only the success
 * code.
 */
#include "DocRenderCommand.h"

#include "DocCommand.h"

#include "control/SpreadSheet_Control.h"
#include "foundation/SSErrors.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

namespace tabulon::app {

namespace {

struct RenderOptions {
    QString document;
    QString picture;
    QSize size{1280, 800};
    QString sheet;
    // Empty when the option is absent; the control then keeps the state it has after loading.
    std::optional<TExtraSectionState> extraSection;
};

// Moves the caller's index onto the value, and the loop's own increment then steps past it. With
// render, --size, 640x480 and i = 1 it returns args[2], and the loop goes on at 3. The value is
// taken as it stands, even if it begins with dashes.
QString valueAfter(const QStringList& args, qsizetype& i) {
    if (++i >= args.size()) throw BadUsage{};
    return args[i];
}

RenderOptions parseOptions(const QStringList& args) {
    if (args.isEmpty() || args[0] != QLatin1String("render")) throw BadUsage{};
    RenderOptions options;
    QStringList files;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--size")) {
            options.size = parseWindowSize(valueAfter(args, i));
        } else if (arg == QLatin1String("--sheet")) {
            options.sheet = valueAfter(args, i);
        } else if (arg == QLatin1String("--extra-section")) {
            const QString state = valueAfter(args, i);
            if (state == QLatin1String("visible"))
                options.extraSection = TExtraSectionState::essVisible;
            else if (state == QLatin1String("hidden"))
                options.extraSection = TExtraSectionState::essHidden;
            else
                throw BadUsage{};
        } else if (arg.startsWith(QLatin1String("--"))) {
            throw BadUsage{};
        } else {
            // Only a double dash marks an option here, so a name such as -a.png counts as a file.
            files << arg;
        }
    }
    if (files.size() != 2) throw BadUsage{};
    options.document = files[0];
    options.picture = files[1];
    return options;
}

}  // namespace

QSize parseWindowSize(const QString& text) {
    // Five digits at most keep toInt within range. 99999x500 matches and fails the range check
    // below as BadInput, while 100000x500 does not match and is BadUsage.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) throw BadUsage{};
    const QSize size{m.captured(1).toInt(), m.captured(2).toInt()};
    if (size.width() < 100 || size.height() < 100 || size.width() > 8000 || size.height() > 8000)
        throw BadInput{QStringLiteral("размер должен быть от 100x100 до 8000x8000")};
    return size;
}

namespace {

int runRender(const QStringList& args, std::string&) {
    const RenderOptions options = parseOptions(args);
    const QDomDocument dom = readXmlFile(options.document);
    TSpreadSheetControl control;
    control.resize(options.size);
    try {
        control.LoadFromXML(dom.documentElement());
    } catch (const ESSError& e) {
        throw BadInput{QStringLiteral("документ %1 не загружен: %2").arg(options.document, e.message())};
    }
    if (!options.sheet.isEmpty()) {
        sheetview::SheetCanvas& book = control.MainBook();
        int page = -1;
        // The caption must match exactly. The loop does not stop at a match, so of several pages
        // with the same caption the last one is taken.
        for (int i = 0; i < book.pageCount(); ++i)
            if (book.page(i)->caption() == options.sheet) page = i;
        if (page < 0) throw BadInput{QStringLiteral("в документе нет листа \"%1\"").arg(options.sheet)};
        book.setActivePage(page);
    }
    if (options.extraSection) control.SetExtraSectionState(*options.extraSection);
    control.show();
    // Handles the events that show() has queued, so that pending layout is done before the grab.
    QApplication::processEvents();
    const QImage picture = control.grab().toImage();
    // Written aside and renamed, so that a failed write keeps the picture that was there.
    QSaveFile file(options.picture);
    // The order matters: commit() is what puts the picture in place, and a failed open or save
    // skips it.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit())
        throw BadInput{QStringLiteral("не удалось записать картинку %1").arg(options.picture)};
    return kExitOk;
}

}  // namespace

Command docRenderCommand() {
    return {"doc", "render DOC.xml OUT.png [--size ШxВ] [--sheet ЛИСТ] [--extra-section visible|hidden]",
            "показать документ в таблице и сохранить её картинку PNG (по умолчанию 1280x800)", runRender,
            true};
}

}  // namespace tabulon::app
