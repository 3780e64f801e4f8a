/*
 * Starts the built tool as a separate process to run `doc render` on the sample document, then
 * judges it by its exit code, its stderr and the picture file. Each test has its own temporary
 * folder, so a picture from one cannot affect the checks of another.
 */
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RenderRun {
    int exitCode = -1;
    QString err;
};

class TabulonDocRender : public ::testing::Test {
protected:
    RenderRun render(QStringList args) {
        QProcess process;
        args.prepend("doc");
        process.start(QStringLiteral(TABULON_BINARY_DIR "/apps/tabulon"), args);
        process.waitForFinished(60000);
        // A crash becomes -1, which equals none of the expected codes 0, 1 and 2.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString picture() const { return dir_.filePath("out.png"); }

    const QString sample_ = QStringLiteral(TABULON_SOURCE_DIR "/samples/budget-document.xml");
    QTemporaryDir dir_;
};

// Pixels are compared with this without tolerance, which works because PNG stores colours without
// loss.
const QColor kStrip(0xA6, 0xCA, 0xF0);

TEST_F(TabulonDocRender, SavesAPictureOfTheControlAtTheAskedSize) {
    ASSERT_EQ(render({"render", sample_, picture()}).exitCode, 0);
    EXPECT_EQ(QImage(picture()).size(), QSize(1280, 800));

    ASSERT_EQ(
        render({"render", sample_, picture(), "--size", "640x480", "--extra-section", "hidden"}).exitCode, 0);
    const QImage collapsed(picture());
    EXPECT_EQ(collapsed.size(), QSize(640, 480));
    // Collapsed, the strip is all that shows of the extra section: just right of it is the sheet.
    EXPECT_EQ(collapsed.pixelColor(10, 2), kStrip);
    EXPECT_NE(collapsed.pixelColor(30, 240), kStrip);
}

TEST_F(TabulonDocRender, RefusesBadInputAndBadUsage) {
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const QString missing = dir_.filePath("missing.xml");
    // Code 1 is for a well-formed command that cannot be carried out, 2 for a wrong command line:
    // 10x10 parses as a size and is refused with 1, while "big" is no size at all and gives 2.
    for (const Case& c : {Case{{"render", sample_, picture(), "--sheet", "Нет такого"}, 1, "нет листа"},
                          Case{{"render", missing, picture()}, 1, "не удалось открыть"},
                          Case{{"render", sample_, picture(), "--size", "10x10"}, 1, "размер"},
                          Case{{"render", sample_}, 2, "Использование"},
                          Case{{"render", sample_, picture(), "--size", "big"}, 2, "Использование"},
                          Case{{"render", sample_, picture(), "--extra-section", "half"}, 2, "Использование"},
                          Case{{"paint", sample_, picture()}, 2, "Использование"}}) {
        const RenderRun run = render(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(u'\n'), 1)
            << "one line, without Qt's own warnings: " << run.err.toStdString();
    }
    // One check after the loop is enough: the cases share this path, so a picture written by an
    // earlier case would still be here.
    EXPECT_FALSE(QFile::exists(picture()));
}

}  // namespace
