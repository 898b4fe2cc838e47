/*
 * Lets a live capture take pictures from the Flash player. Bounds is the player's whole view. Grab
 * paints the requested part of it into a QImage and copies that image row by row into the capture
 * bitmap.
 */
#include "gui/convert/FlashCapturePicture.h"

#include "codec/uBitmap.h"
#include "platform/swf/SwfPlayer.h"

#include <QImage>
#include <cstring>

TCaptureRect TFlashCapturePicture::Bounds() const {
    const QSize View = Player_.ViewSize();
    return {0, 0, View.width(), View.height()};
}

bool TFlashCapturePicture::Grab(const TCaptureRect& Rect, TBitmap& Out) {
    // Returns false without touching Out for an empty rectangle or a player whose ready state
    // isn't 4.
    if (Rect.Width() <= 0 || Rect.Height() <= 0 || Player_.ReadyState() != 4)
        return false;
    // The player paints its view so that the rectangle's corner lands on (0, 0).
    QImage Picture(Rect.Width(), Rect.Height(), QImage::Format_RGB888);
    // The white fill stays wherever the player leaves the image unpainted.
    Picture.fill(Qt::white);
    Player_.Paint(Picture, QPoint(-Rect.Left, -Rect.Top));
    if (Picture.format() != QImage::Format_RGB888)
        Picture = Picture.convertToFormat(QImage::Format_RGB888);
    Out.SetSize(Rect.Width(), Rect.Height());
    for (int y = 0; y < Rect.Height(); ++y) {
        const uchar* From = Picture.constScanLine(y);
        uint8_t* To = Out.ScanLine(y);
        for (int x = 0; x < Rect.Width(); ++x) {
            // Qt's RGB888 stores red, green, blue; each pixel's three bytes are written reversed,
            // so the bitmap receives blue, green, red.
            To[3 * x] = From[3 * x + 2];
            To[3 * x + 1] = From[3 * x + 1];
            To[3 * x + 2] = From[3 * x];
        }
    }
    return true;
}
