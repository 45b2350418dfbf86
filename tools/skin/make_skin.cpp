// Draws the skin of the main window and writes it as PNG files:
//   make_skin FOLDER [PREVIEW.png]
// The pictures in resources/skin/ are this program's output; after changing
// the drawing, rewrite them with `cmake --build BUILD --target skin_images`.
// Draws the program's icons into an icon theme's folders:
//   make_skin --icons FOLDER      (FOLDER/16x16/apps/korimba.png and so on)
// The build runs this for the icons it installs.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "tools/skin/Controls.h"
#include "tools/skin/Preview.h"
#include "tools/skin/Slime.h"
#include "tools/skin/Window.h"

using namespace korimba::skin;

namespace {

constexpr const char* kIconsOption = "--icons";

bool Save(const QImage& picture, const QString& file) {
    if (picture.save(file, "PNG")) return true;
    std::fprintf(stderr, "make_skin: cannot write %s\n", qPrintable(file));
    return false;
}

int WriteIcons(const QString& theme) {
    for (const int size : kIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "make_skin: cannot create %s\n", qPrintable(folder));
            return 1;
        }
        if (!Save(DrawIcon(size), folder + QStringLiteral("/korimba.png"))) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kIconsOption) == 0)
        return WriteIcons(QString::fromLocal8Bit(argv[2]));
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_skin FOLDER [PREVIEW.png] | make_skin --icons FOLDER\n");
        return 2;
    }
    const WindowArt window = DrawWindow();
    const std::vector<std::pair<const char*, QImage>> pictures{
        {"background", window.background},
        {"picWave", window.spectrumBox},
        {"PicSuraPlace", window.slimeBox},
        {"PicTitle", window.titleBox},
        {"PicButton", window.transportButtons},
        {"PicButtonGraphic", DrawTransportButtons(true)},
        {"PicButton2Graphic", DrawToolCells()},
        {"PicMenuGraphic", DrawFrameCells()},
        {"PicBarH", window.volumeTrack},
        {"PicPointerH", DrawVolumePointer()},
        {"PicBarW", window.balanceTrack},
        {"PicPointerW", DrawBalancePointer()},
        {"PicnSpec", DrawColourStrip()},
        {"PicSura", DrawSlimeSheet()},
        {"icon", DrawIcon(32)},
        {"playlistIcon", DrawPlaylistIcon()},
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "make_skin: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const auto& [name, picture] : pictures)
        if (!Save(picture, folder.filePath(QString::fromLatin1(name) + ".png"))) return 1;
    if (argc == 3) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        const QGuiApplication fonts(argc, argv);
        if (!DrawPreview(window, 4).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "make_skin: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
