// omm thumbnail FILE OUT.png [SIZE]: the preview a file manager shows (see the
// ondrelmediamaker.thumbnailer file): a device video's first key frame, or the first
// picture a courseware shows. The kind of file is told by its first bytes, not its name.

#include "CommandRegistry.h"
#include "PictureFiles.h"
#include "container/uOaviFormat.h"
#include "container/uVideoDecode.h"
#include "oflash/OwfFormat.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace omm::cli {
namespace {

// With no SIZE the longer side of the thumbnail becomes 256 pixels; SIZE itself may not exceed
// 4096.
constexpr int DefaultSize = 256;
constexpr int LargestSize = 4096;

enum class TPreviewKind { DeviceVideo, Courseware, Unknown };

// The device video magic is tried first and then the courseware magic; input shorter than a magic
// can never match it.
TPreviewKind KindOf(const std::vector<uint8_t>& Bytes) {
    if (Bytes.size() >= sizeof oavi::Magic &&
        std::memcmp(Bytes.data(), oavi::Magic, sizeof oavi::Magic) == 0)
        return TPreviewKind::DeviceVideo;
    if (Bytes.size() >= owf::Magic.size() &&
        std::equal(owf::Magic.begin(), owf::Magic.end(), Bytes.begin()))
        return TPreviewKind::Courseware;
    return TPreviewKind::Unknown;
}

// The first record the decoder can show on its own (a key, full or JPEG frame).
QImage FirstKeyFrame(std::vector<uint8_t> Bytes, const std::string& FileName) {
    // Bytes was taken by value so that it can be moved into the parser without copying the file a
    // second time.
    TVideoFile file = TVideoDecode::Parse(std::move(Bytes), FileName);
    // Only the first record whose type is not Delta is searched for; everything before it is a
    // delta record.
    const auto key =
        std::find_if(file.Records.begin(), file.Records.end(),
                     [](const TVideoRecord& r) { return r.Type != TFrameType::Delta; });
    if (key == file.Records.end())
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm thumbnail", "%1: the video holds no key frame")
                   .arg(Q(FileName))));
    // Only the records up to the key frame are decoded.
    file.Records.erase(key + 1, file.Records.end());
    QImage picture;
    // The callback overwrites picture on each decoded frame, so the image returned is the last one
    // delivered, which after the trim is the key frame.
    TVideoDecode::DecodeFrames(file,
                               [&](size_t, const TBitmap& frame) { picture = ToImage(frame); });
    return picture;
}

// The first picture of the first frame block, else the first picture resource.
QImage FirstCoursewarePicture(const std::vector<uint8_t>& Bytes, const std::string& FileName) {
    const owf::TCourseware courseware = owf::ReadOwf(Bytes, FileName);
    // Zero stays as the mark for no block holding a picture.
    uint32_t id = 0;
    for (const owf::TBlock& block : courseware.Blocks) {
        if (!block.Pictures.empty()) {
            id = block.Pictures.front().Id;
            break;
        }
    }
    const owf::TResource* picture = nullptr;
    for (const owf::TResource& r : courseware.Resources) {
        if (r.Kind != owf::TResourceKind::Picture)
            continue;
        // When a block named a picture, only the resource with that Id is taken. Otherwise the
        // first picture resource is taken. A named Id with no matching resource leaves picture
        // null, which gives the error below.
        if (r.Id == id || (id == 0 && !picture)) {
            picture = &r;
            if (r.Id == id)
                break;
        }
    }
    if (!picture)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm thumbnail", "%1: the courseware holds no picture")
                   .arg(Q(FileName))));
    // ReadOwf checked that every resource lies inside the file.
    QImage image;
    // The resource's bytes are read in place as a BMP; the Size is cast to int for loadFromData.
    if (!image.loadFromData(Bytes.data() + picture->Offset, int(picture->Size), "BMP"))
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm thumbnail",
                                           "%1: picture ID%2 is no readable BMP picture")
                   .arg(Q(FileName), QString::number(picture->Id))));
    return image;
}

// "128" gives 128, while "128px" fails because stoi leaves text unused. "0" and "5000" are out of
// range, and a stoi exception is turned into used = 0 so that it gives the same usage error.
int ParseSize(const std::string& Text) {
    size_t used = 0;
    int size = 0;
    try {
        size = std::stoi(Text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != Text.size() || size < 1 || size > LargestSize)
        throw UsageError{
            Tr(QCoreApplication::translate(
                   "omm thumbnail",
                   "thumbnail: SIZE is a whole number of pixels from %1 to %2 (got '%3')")
                   .arg(1)
                   .arg(LargestSize)
                   .arg(Q(Text)))};
    return size;
}

int runThumbnail(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool filesOnly = false;
    for (size_t i = 0; i < args.size();) {
        // takeFileArgument has to advance i when it accepts an argument; an argument it refuses is
        // reported as an unknown option.
        if (!takeFileArgument(args, i, filesOnly, files))
            throw UsageError{unknownOption("thumbnail", args[i])};
    }
    // The input, the output and an optional SIZE are all taken as plain arguments, so two or three
    // are needed.
    if (files.size() < 2 || files.size() > 3)
        throw UsageError{usageOf("omm thumbnail FILE OUT.png [SIZE]")};
    const std::string& input = files[0];
    const std::string& output = files[1];
    // SIZE bounds the longer side: a 640x480 picture becomes 256x192 at the default, and since
    // scaled also enlarges, a smaller picture is blown up to SIZE.
    const int size = files.size() == 3 ? ParseSize(files[2]) : DefaultSize;

    std::ifstream in(input, std::ios::binary);
    if (!in)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm", "%1: cannot open the file").arg(Q(input))));
    // The whole file is read into memory, because both decoders work on the complete byte buffer.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm", "%1: cannot read the file").arg(Q(input))));

    QImage picture;
    // The kind comes from the first bytes only; a misnamed file is still recognised, and a known
    // name with other contents is refused.
    switch (KindOf(bytes)) {
    case TPreviewKind::DeviceVideo:
        // The video path takes the bytes over, while the courseware path only reads them.
        picture = FirstKeyFrame(std::move(bytes), input);
        break;
    case TPreviewKind::Courseware:
        picture = FirstCoursewarePicture(bytes, input);
        break;
    case TPreviewKind::Unknown:
        throw std::runtime_error(Tr(
            QCoreApplication::translate(
                "omm thumbnail", "%1: neither a device video (OAVI) nor an OFlash courseware (OWF)")
                .arg(Q(input))));
    }
    // This catches a decoder that delivered no frame and an image that came out empty.
    if (picture.isNull())
        throw std::runtime_error(
            Tr(QCoreApplication::translate("omm thumbnail", "%1: no picture could be drawn")
                   .arg(Q(input))));
    // The longer side becomes SIZE pixels; the shape is kept.
    const QImage thumbnail =
        picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    SavePng(thumbnail, QString::fromStdString(output));
    return ExitOk;
}

const OmmCommand command({"thumbnail", runThumbnail});

} // namespace
} // namespace omm::cli
