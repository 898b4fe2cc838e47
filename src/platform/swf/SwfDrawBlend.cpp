// Blend modes and filters: an object whose mode is not normal, or that has filters, is
// drawn alone into a layer the size of the target, filtered, and the layer is then
// combined with the pixels below it. Qt's
// composition modes do most modes with the format's arithmetic (premultiplied, per
// channel, clamped); subtract is worked out here, and alpha and erase act on the layer
// of the parent object.

#include "platform/swf/SwfRenderer.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace omm::swf {

namespace {

std::optional<QPainter::CompositionMode> QtMode(SwfBlendMode mode) {
    switch (mode) {
    case SwfBlendMode::Normal:
    case SwfBlendMode::Layer:
        return QPainter::CompositionMode_SourceOver;
    case SwfBlendMode::Multiply:
        return QPainter::CompositionMode_Multiply;
    case SwfBlendMode::Screen:
        return QPainter::CompositionMode_Screen;
    case SwfBlendMode::Lighten:
        return QPainter::CompositionMode_Lighten;
    case SwfBlendMode::Darken:
        return QPainter::CompositionMode_Darken;
    case SwfBlendMode::Difference:
        return QPainter::CompositionMode_Difference;
    case SwfBlendMode::Add:
        return QPainter::CompositionMode_Plus;
    case SwfBlendMode::Overlay:
        return QPainter::CompositionMode_Overlay;
    case SwfBlendMode::HardLight:
        return QPainter::CompositionMode_HardLight;
    case SwfBlendMode::Alpha:
        return QPainter::CompositionMode_DestinationIn; // keeps the parent where the object is
    case SwfBlendMode::Erase:
        return QPainter::CompositionMode_DestinationOut; // removes it there
    case SwfBlendMode::Invert:
        return QPainter::CompositionMode_Difference; // with a white layer (see below)
    case SwfBlendMode::Subtract:
        break;
    }
    return std::nullopt;
}

// The pixels below minus the layer's, per channel with a floor of 0; coverage combines
// as for normal drawing. Both images are premultiplied and of one size.
void Subtract(QImage& below, const QImage& layer) {
    for (int y = 0; y < below.height(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(below.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < below.width(); ++x) {
            int sa = qAlpha(s[x]);
            if (sa == 0)
                continue;
            int da = qAlpha(d[x]);
            int a = sa + da - (sa * da + 127) / 255;
            auto channel = [a](int dc, int sc) { return std::clamp(dc - sc, 0, a); };
            d[x] = qRgba(channel(qRed(d[x]), qRed(s[x])), channel(qGreen(d[x]), qGreen(s[x])),
                         channel(qBlue(d[x]), qBlue(s[x])), a);
        }
    }
}

// A colour-matrix filter on a premultiplied layer: each covered pixel's channels
// (0..255, not premultiplied) mixed by the matrix rows, plus the offsets, clamped.
// Uncovered pixels stay transparent.
void ApplyColorMatrix(QImage& layer, const SwfColorMatrix& m) {
    for (int y = 0; y < layer.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(px[x]) == 0)
                continue;
            QRgb c = qUnpremultiply(px[x]);
            const float in[4] = {static_cast<float>(qRed(c)), static_cast<float>(qGreen(c)),
                                 static_cast<float>(qBlue(c)), static_cast<float>(qAlpha(c))};
            int out[4];
            for (int row = 0; row < 4; ++row) {
                const float* k = &m[static_cast<size_t>(row) * 5];
                float v = k[0] * in[0] + k[1] * in[1] + k[2] * in[2] + k[3] * in[3] + k[4];
                out[row] = static_cast<int>(std::lround(std::clamp(v, 0.0f, 255.0f)));
            }
            px[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
        }
    }
}

} // namespace

void SwfRenderer::DrawBlended(QPainter& p, const DisplayObject& obj, const QTransform& m,
                              const SwfColorTransform& cx, int nesting) {
    const SwfBlendMode mode = obj.blend;
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image) {
        DrawContent(p, obj, m, cx, nesting); // no pixels to read back: drawn as normal
        return;
    }
    // Alpha and erase change the layer of their parent; without one they show nothing.
    if ((mode == SwfBlendMode::Alpha || mode == SwfBlendMode::Erase) && !parentIsLayer_)
        return;
    const auto* target = static_cast<const QImage*>(device);
    QImage layer(target->size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(target->devicePixelRatio());
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        DrawContent(lp, obj, m, cx, nesting);
        lp.end();
        for (const SwfColorMatrix& matrix : obj.colorMatrices)
            ApplyColorMatrix(layer, matrix);
        if (mode == SwfBlendMode::Invert) {
            lp.begin(&layer);
            // White wherever the object covers: difference with white inverts below.
            lp.resetTransform();
            lp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            lp.fillRect(QRect(QPoint(0, 0), layer.size()), Qt::white);
        }
    }
    p.save();
    p.resetTransform();
    if (auto qtMode = QtMode(mode)) {
        p.setCompositionMode(*qtMode);
        p.drawImage(QPointF(0, 0), layer);
    } else {
        QImage below = target->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        Subtract(below, layer);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(0, 0), below);
    }
    p.restore();
}

} // namespace omm::swf
