#include "skin/Skin.h"

#include <QImageReader>
#include <QString>

// The pictures live in a static library whose resource object nothing else
// refers to; registering it by hand keeps the linker from dropping it.
static void RegisterSkinResource() { Q_INIT_RESOURCE(skin); }

namespace korimba {

namespace {

// Read by Qt's own PNG reader: a reader left to find the format loads every
// image plugin to ask it first.
QImage LoadPicture(const char* name, QImage::Format format = QImage::Format_RGB32) {
    QImageReader reader(QStringLiteral(":/skin/%1.png").arg(QLatin1String(name)), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(format);
}

Skin LoadPictures() {
    RegisterSkinResource();
    Skin skin;
    // Each picture by the name of its file in resources/skin/.
    skin.background = LoadPicture("background");
    skin.spectrumBox = LoadPicture("picWave");
    skin.slimeBox = LoadPicture("PicSuraPlace");
    skin.titleBox = LoadPicture("PicTitle");
    skin.transportButtons = LoadPicture("PicButton");
    skin.pressedTransportButtons = LoadPicture("PicButtonGraphic");
    skin.toolButtons = LoadPicture("PicButton2Graphic");
    skin.frameButtons = LoadPicture("PicMenuGraphic");
    skin.volumeTrack = LoadPicture("PicBarH");
    skin.volumePointer = LoadPicture("PicPointerH");
    skin.balanceTrack = LoadPicture("PicBarW");
    skin.balancePointer = LoadPicture("PicPointerW");
    skin.barColours = LoadPicture("PicnSpec");
    skin.slimeSheet = LoadPicture("PicSura");
    skin.icon = LoadPicture("icon", QImage::Format_ARGB32);
    skin.playlistIcon = LoadPicture("playlistIcon", QImage::Format_ARGB32);
    return skin;
}

}  // namespace

const Skin& LoadSkin() {
    static const Skin skin = LoadPictures();
    return skin;
}

}  // namespace korimba
