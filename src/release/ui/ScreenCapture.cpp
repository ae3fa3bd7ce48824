/*
 * Grabs the primary screen as a 24-bit RGB image, empty when there is no screen, and saves a
 * picture as BMP through QSaveFile, which replaces the file only after a complete write.
 */
#include "release/ui/ScreenCapture.h"

#include "base/Error.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>

namespace kq::release {

QImage captureScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB888);
}

void saveScreenPicture(const QImage& picture, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar a imagem da tela em %1: %2").arg(path, file.errorString()));
}

}  // namespace kq::release
