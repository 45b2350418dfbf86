#include "mainwindow/Skin.h"

#include <QString>

// The pictures live in a static library whose resource object nothing else
// refers to; registering it by hand keeps the linker from dropping it.
static void RegisterSkinResource() { Q_INIT_RESOURCE(skin); }

namespace korimba {

namespace {

QImage LoadPicture(const char* name, QImage::Format format = QImage::Format_RGB32) {
    return QImage(QStringLiteral(":/skin/%1.png").arg(QLatin1String(name))).convertToFormat(format);
}

Skin LoadPictures() {
    RegisterSkinResource();
    Skin skin;
    skin.background = LoadPicture("background");
    skin.picWave = LoadPicture("picWave");
    skin.PicSuraPlace = LoadPicture("PicSuraPlace");
    skin.PicTitle = LoadPicture("PicTitle");
    skin.PicButton = LoadPicture("PicButton");
    skin.PicButtonGraphic = LoadPicture("PicButtonGraphic");
    skin.PicButton2Graphic = LoadPicture("PicButton2Graphic");
    skin.PicMenuGraphic = LoadPicture("PicMenuGraphic");
    skin.PicBarH = LoadPicture("PicBarH");
    skin.PicPointerH = LoadPicture("PicPointerH");
    skin.PicBarW = LoadPicture("PicBarW");
    skin.PicPointerW = LoadPicture("PicPointerW");
    skin.PicnSpec = LoadPicture("PicnSpec");
    skin.PicSura = LoadPicture("PicSura");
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
