#pragma once

#include <QImage>
#include <QString>

namespace kq::release {

// A picture of the whole primary screen, as large as the screen. Null when there is no screen to capture.
QImage captureScreen();

// Writes `picture` as a 24-bit Windows bitmap to `path`, replacing the file in one step (a reader never sees a
// half-written picture). Throws kq::Error naming the file when it cannot be written.
void saveScreenPicture(const QImage& picture, const QString& path);

}  // namespace kq::release
