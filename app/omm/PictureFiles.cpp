/*
 * Bridges device bitmaps and Qt images: ToImage copies a 24-bit copy of the bitmap row by row into
 * a QImage, and SavePng writes an image as PNG.
 */
#include "PictureFiles.h"

#include "base/Translate.h"

#include <QSaveFile>
#include <cstring>
#include <stdexcept>

namespace omm::cli {

QImage ToImage(const TBitmap& Picture) {
    TBitmap bgr = Picture;
    bgr.ConvertTo24();
    QImage image(bgr.Width(), bgr.Height(), QImage::Format_BGR888);
    for (int y = 0; y < bgr.Height(); ++y)
        std::memcpy(image.scanLine(y), bgr.ScanLine(y), size_t(bgr.RowStride()));
    return image;
}

void SavePng(const QImage& Image, const QString& Path) {
    QSaveFile file(Path);
    // QSaveFile writes to a temporary file and replaces Path only on commit; any failing step
    // throws.
    if (!file.open(QIODevice::WriteOnly) || !Image.save(&file, "PNG") || !file.commit())
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm", "%1: cannot write the picture (%2)")
                   .arg(Path, file.errorString())));
}

} // namespace omm::cli
