// The window icon: the icon theme's entry named after the application id when the theme has
// one (an installed Quill), else the built-in drawing; and the drawing the build exports.
#include "platform/foundation/files/TemporaryDirectory.h"
#include "platform/ui/application/Application.h"
#include "platform/ui/application/ApplicationIcon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quill {
namespace {

struct ThemeGuard {
    QStringList paths = QIcon::themeSearchPaths();
    QString name = QIcon::themeName();
    ~ThemeGuard()
    {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
        QApplication::setWindowIcon(QIcon());
    }
};

// A hicolor theme in dir holding only the 48x48 PNG of the icon, as an install places it.
void makeTheme(const std::filesystem::path& dir)
{
    std::filesystem::path apps = dir / "hicolor" / "48x48" / "apps";
    std::filesystem::create_directories(apps);
    ASSERT_TRUE(ApplicationIcon::writePng(48, (apps / (std::string(Application::kApplicationId) + ".png")).string()));
    QFile index(QString::fromStdString((dir / "hicolor" / "index.theme").string()));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n");
}

TEST(ApplicationIcon, WindowIconIsTheThemeEntryWhenInstalledElseTheBuiltInDrawing)
{
    ThemeGuard guard;
    TemporaryDirectory empty;
    ASSERT_TRUE(empty.isValid());
    QIcon::setThemeSearchPaths({QString::fromStdString(empty.filePath(""))});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    ApplicationIcon::installWindowIcon();
    QIcon builtIn = QApplication::windowIcon();
    ASSERT_FALSE(builtIn.isNull());
    EXPECT_TRUE(builtIn.name().isEmpty()); // not from a theme
    for (int size : {16, 48, 256})
        EXPECT_EQ(builtIn.pixmap(size).width(), size) << size;

    TemporaryDirectory themes;
    ASSERT_TRUE(themes.isValid());
    makeTheme(themes.filePath(""));
    QIcon::setThemeSearchPaths({QString::fromStdString(themes.filePath(""))});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    ApplicationIcon::installWindowIcon();
    EXPECT_EQ(QApplication::windowIcon().name().toStdString(), Application::kApplicationId);
}

// The exported PNGs: the requested size, transparent outside the rounded field, the white
// play mark in the middle on the blue field.
TEST(ApplicationIcon, WritesThePngAtTheRequestedSize)
{
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.isValid());
    for (int size : {16, 512}) {
        std::string path = dir.filePath("icon" + std::to_string(size) + ".png");
        ASSERT_TRUE(ApplicationIcon::writePng(size, path)) << size;
        QImage image(QString::fromStdString(path));
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        EXPECT_EQ(image.pixelColor(size * 60 / 128, size / 2), QColor(Qt::white)) << size;
        QColor field = image.pixelColor(size * 20 / 128, size / 2);
        EXPECT_GT(field.blue(), field.red() + 60) << size;
    }
    EXPECT_FALSE(ApplicationIcon::writePng(0, dir.filePath("zero.png")));
    EXPECT_FALSE(ApplicationIcon::writePng(16, dir.filePath("missing/folder/icon.png")));
}

} // namespace
} // namespace quill
