/*
 * Test helpers for the lesson conversion: build a synthetic SWF of coloured parts each with its
 * own tone through ffmpeg, write the settings ini, and wrap a conversion with its model set. They
 * also read the results back: BMP pixels, sound decoded to 16-bit mono, the strongest of a set of
 * tones, and whole folder trees. LessonParts is the one table both the movie builder and the
 * checks use, and PartBefore maps a moment to the part shown then, so sampled pictures and clips
 * can be compared with what the movie played.
 */
#include "LessonSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace oflashrun {

const std::vector<LessonPart>& LessonParts() {
    // A static table: the colour names go to ffmpeg's color source, the RGB values to pixel
    // checks, and the tone in Hz to the sine source.
    static const std::vector<LessonPart> Parts = {
        {"red", 255, 0, 0, 300},      {"green", 0, 128, 0, 500},      {"blue", 0, 0, 255, 700},
        {"yellow", 255, 255, 0, 900}, {"white", 255, 255, 255, 1100}, {"black", 0, 0, 0, 1300},
    };
    return Parts;
}

// Tones in table order, used as the candidate list for StrongestTone.
std::vector<int> LessonTones() {
    std::vector<int> Tones;
    for (const auto& P : LessonParts())
        Tones.push_back(P.tone);
    return Tones;
}

const LessonPart& PartBefore(int Ms) {
    // Subtracting 1 puts an instant exactly on a part boundary in the part before it: Ms equal to
    // LessonPartMs gives index 0. Ms of zero or below also gives part 0, and the modulo wraps past
    // the six parts the way MakeLesson cycles them.
    const int Index = Ms <= 0 ? 0 : (Ms - 1) / LessonPartMs;
    return LessonParts()[size_t(Index) % LessonParts().size()];
}

bool MakeLesson(const fs::path& Path, int Seconds, int Width, int Height) {
    // Each part lasts 2 s, so 12 seconds gives 6 parts and an odd second left over is dropped.
    const int Parts = Seconds / 2;
    std::string Graph, Inputs;
    for (int I = 0; I < Parts; ++I) {
        const LessonPart& P = LessonParts()[size_t(I) % LessonParts().size()];
        Graph += "color=c=" + std::string(P.colour) + ":s=" + std::to_string(Width) + "x" +
                 std::to_string(Height) + ":r=12:d=2[v" + std::to_string(I) + "];";
        Graph += "sine=f=" + std::to_string(P.tone) + ":d=2[a" + std::to_string(I) + "];";
        Inputs += "[v" + std::to_string(I) + "][a" + std::to_string(I) + "]";
    }
    // concat needs its inputs interleaved as [v0][a0][v1][a1]…, which is why Inputs is built per
    // part.
    Graph += Inputs + "concat=n=" + std::to_string(Parts) + ":v=1:a=1[v][a]";
    return omm::test::ffmpeg({"-filter_complex", Graph, "-map", "[v]", "-map", "[a]", "-c:v",
                              "mjpeg", "-q:v", "3", "-c:a", "libmp3lame", "-ar", "22050", "-f",
                              "swf", Path.string()});
}

void WriteIni(const fs::path& Path, const Settings& S) {
    std::ofstream Out(Path);
    // The file is overwritten with the sections and keys as spelled here; Height is written before
    // Width in both areas.
    Out << "[SamplingParameter]\nAlwaysSoundSimpling=" << (S.continuous ? 1 : 0)
        << "\nImageSimplingTimeSpace=" << S.imageMs << "\nSoundSimplingTimeSpace=" << S.soundMs
        << "\n[SimplingArea]\nLeft=" << S.sampleLeft << "\nTop=" << S.sampleTop
        << "\nHeight=" << S.sampleHeight << "\nWidth=" << S.sampleWidth
        << "\n[TargetArea]\nLeft=" << S.targetLeft << "\nTop=" << S.targetTop
        << "\nHeight=" << S.targetHeight << "\nWidth=" << S.targetWidth
        << "\n[LMSet]\nLMSet=" << S.model << "\n";
}

Conversion::Conversion(const fs::path& Movie, const fs::path& Ini, const std::string& Model,
                       TScriptCompileStep* Compiler)
    : modelSet(CreateModelSet(Model)), system(Ini.string()),
      control(job.Context(system), sink, port, Compiler) {
    system.SetModelSetProvider([this] { return modelSet.get(); });
    system.LoadAll();
    system.MediaFileName = Movie.string();
    // Records every finish as an (ok, reason) pair in ends; a test that must wait for the end
    // replaces this handler with its own.
    control.OnFinished = [this](bool Ok, const std::string& Why) { ends.emplace_back(Ok, Why); };
}

std::map<std::string, std::vector<unsigned char>> ReadTree(const fs::path& Folder) {
    std::map<std::string, std::vector<unsigned char>> Tree;
    // Keys are paths relative to Folder, so trees read on two runs compare equal key by key.
    for (const auto& E : fs::recursive_directory_iterator(Folder))
        if (E.is_regular_file())
            Tree[fs::relative(E.path(), Folder).string()] = omm::test::readFile(E.path());
    return Tree;
}

std::vector<int> BitmapPixel(const fs::path& Path, int X, int Y, int* Width, int* Height) {
    const auto Bytes = omm::test::readFile(Path);
    if (Bytes.size() < 54)
        return {};
    // Reads a little-endian 32-bit value from the BMP headers.
    auto U32 = [&](size_t At) {
        return uint32_t(Bytes[At]) | uint32_t(Bytes[At + 1]) << 8 | uint32_t(Bytes[At + 2]) << 16 |
               uint32_t(Bytes[At + 3]) << 24;
    };
    // Width sits at offset 18 and height at 22; the pixel data offset, read below, sits at 10.
    const int W = int(U32(18)), H = int(U32(22));
    if (Width)
        *Width = W;
    if (Height)
        *Height = H;
    // BMP rows are padded to 4 bytes: a width of 81 needs 243 bytes and takes 244, while a width
    // of 80 takes exactly 240.
    const size_t Stride = (size_t(W) * 3 + 3) & ~size_t(3);
    const size_t At = U32(10) + size_t(H - 1 - Y) * Stride + size_t(X) * 3; // bottom-up
    if (At + 3 > Bytes.size())
        return {};
    // The pixel is stored as B, G, R and is returned as R, G, B; an empty vector means a file too
    // short or a point past its end.
    return {Bytes[At + 2], Bytes[At + 1], Bytes[At]};
}

std::vector<int16_t> DecodeSound(const fs::path& Path, int Rate) {
    // The raw output lands next to the input and is removed after reading; if ffmpeg fails, an
    // empty vector is returned.
    const fs::path Raw = Path.string() + ".test.raw";
    std::vector<int16_t> Samples;
    if (!omm::test::ffmpeg({"-i", Path.string(), "-f", "s16le", "-ac", "1", "-ar",
                            std::to_string(Rate), Raw.string()}))
        return Samples;
    const auto Bytes = omm::test::readFile(Raw);
    fs::remove(Raw);
    // Bytes are paired little-endian into samples, and an odd trailing byte is dropped.
    Samples.resize(Bytes.size() / 2);
    for (size_t I = 0; I < Samples.size(); ++I)
        Samples[I] = int16_t(Bytes[2 * I] | Bytes[2 * I + 1] << 8);
    return Samples;
}

int StrongestTone(const std::vector<int16_t>& Samples, int Rate, size_t From, size_t Count,
                  const std::vector<int>& Candidates) {
    int Best = 0;
    // Starting below zero means the first candidate is always taken; a window past the end gives
    // power 0 and so returns the first tone, and an empty candidate list returns 0.
    double BestPower = -1;
    for (int Tone : Candidates) {
        // Goertzel filter at the tone.
        const double W = 2 * M_PI * Tone / Rate, C = 2 * std::cos(W);
        double S1 = 0, S2 = 0;
        // The window [From, From+Count) is cut off at the end of the samples.
        for (size_t I = From; I < From + Count && I < Samples.size(); ++I) {
            const double S0 = Samples[I] + C * S1 - S2;
            S2 = S1;
            S1 = S0;
        }
        const double Power = S1 * S1 + S2 * S2 - C * S1 * S2;
        // Strictly greater, so on a tie the earlier candidate wins.
        if (Power > BestPower) {
            BestPower = Power;
            Best = Tone;
        }
    }
    return Best;
}

} // namespace oflashrun
