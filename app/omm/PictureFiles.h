#pragma once
// Pictures out of the command line: a decoded frame as a QImage, and a PNG file written
// whole or not at all.

#include "codec/uBitmap.h"

#include <QImage>
#include <QString>

namespace omm::cli {

// The bitmap as a 24-bit picture.
QImage ToImage(const TBitmap& Picture);

// Writes Image as PNG through a temporary name, so an interrupted run never leaves a
// damaged picture; throws std::runtime_error naming Path when it cannot.
void SavePng(const QImage& Image, const QString& Path);

} // namespace omm::cli
