// The language the window and the command line speak, from the locale and the setting,
// and the translation files every program carries.

#include "settings/LanguageUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the choice table: the program kind, the stored setting, the three locale variables
// and the expected language. Empty strings are passed to EffectiveLocale as they stand.
struct TChoiceCase {
    const char* Name;
    TUiProgram Program;
    const char* Setting;
    const char* LcAll;
    const char* LcMessages;
    const char* Lang;
    TUiLanguage Expected;
};

// Short aliases keep each table row on one line.
constexpr auto Window = TUiProgram::Window;
constexpr auto Cli = TUiProgram::CommandLine;
constexpr auto Zh = TUiLanguage::Chinese;
constexpr auto En = TUiLanguage::English;

// The rows show these rules. A setting that names a known language wins, and an unknown one such
// as fr is ignored. LC_ALL beats LC_MESSAGES, which beats LANG. A locale that is neither Chinese
// nor English, including C and empty, gives Chinese for the window and English for the command
// line.
const TChoiceCase ChoiceCases[] = {
    {"window, English LANG", Window, "", "", "", "en_US.UTF-8", En},
    {"window, Chinese LANG", Window, "", "", "", "zh_CN.UTF-8", Zh},
    {"window, C locale keeps its own Chinese", Window, "", "", "", "C", Zh},
    {"window, no locale at all", Window, "", "", "", "", Zh},
    {"window, German falls back to Chinese", Window, "", "", "", "de_DE.UTF-8", Zh},
    {"window, LC_ALL wins over LANG", Window, "", "en_GB.UTF-8", "", "zh_CN.UTF-8", En},
    {"window, LC_MESSAGES wins over LANG", Window, "", "", "zh_TW.UTF-8", "en_US.UTF-8", Zh},
    {"window, LC_ALL wins over LC_MESSAGES", Window, "", "zh_CN", "en_US", "en_US", Zh},
    {"window, bare language name", Window, "", "", "", "en", En},
    {"window, modifier only", Window, "", "", "", "en@euro", En},
    {"window, setting en wins over Chinese locale", Window, "en", "", "", "zh_CN.UTF-8", En},
    {"window, setting zh_CN wins over English locale", Window, "zh_CN", "en_US.UTF-8", "", "", Zh},
    {"window, setting in other case", Window, "EN_us", "", "", "zh_CN", En},
    {"window, unknown setting leaves the locale", Window, "fr", "", "", "en_US", En},
    {"command line, C locale speaks English", Cli, "", "", "", "C", En},
    {"command line, no locale", Cli, "", "", "", "", En},
    {"command line, Chinese LANG", Cli, "", "", "", "zh_CN.UTF-8", Zh},
    {"command line, Taiwanese Chinese is Chinese", Cli, "", "", "", "zh_TW.UTF-8", Zh},
    {"command line, German stays English", Cli, "", "", "", "de_DE.UTF-8", En},
    {"command line, LC_ALL=C over Chinese LANG", Cli, "", "C", "", "zh_CN.UTF-8", En},
    {"command line, setting zh_CN", Cli, "zh_CN", "", "", "C", Zh},
    {"command line, setting en over Chinese locale", Cli, "en", "", "", "zh_CN.UTF-8", En},
};

TEST(Language, ChoiceTable) {
    // EXPECT rather than ASSERT keeps the loop going, so every failing row is reported under its
    // name.
    for (const TChoiceCase& c : ChoiceCases) {
        const std::string locale = EffectiveLocale(c.LcAll, c.LcMessages, c.Lang);
        EXPECT_EQ(ChooseUiLanguage(c.Program, c.Setting, locale), c.Expected) << c.Name;
    }
}

// These rows show the code lowercased and cut at the underscore, hyphen or dot; an empty locale
// gives an empty code.
TEST(Language, LocaleLanguageCodes) {
    EXPECT_EQ(LocaleLanguageCode("en_US.UTF-8"), "en");
    EXPECT_EQ(LocaleLanguageCode("zh_CN"), "zh");
    EXPECT_EQ(LocaleLanguageCode("ZH-cn"), "zh");
    EXPECT_EQ(LocaleLanguageCode("C.UTF-8"), "c");
    EXPECT_EQ(LocaleLanguageCode(""), "");
}

// One message of a .ts file: its context, source and translation as Qt reads them (a
// <byte value="xd"/> element stands for a carriage return).
struct TTsMessage {
    QString Context, Source, Translation;
    bool Unfinished = false;
};

// Walks the XML stream once. Each <message> is appended with the last <name> seen as its context.
// Character data then goes to whichever of Source or Translation the text pointer names. Any open
// or parse failure is reported as a test failure, and the messages read so far are still returned.
std::vector<TTsMessage> ReadTs(const QString& Path) {
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<TTsMessage> messages;
    QString context;
    // The string that character data goes to, or null outside <source> and <translation>.
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            // <name> comes inside <context> ahead of its messages, so every later message takes
            // this context.
            if (name == QLatin1String("name"))
                context = xml.readElementText();
            else if (name == QLatin1String("message"))
                messages.push_back({context, {}, {}, false});
            else if (name == QLatin1String("source") && !messages.empty())
                text = &messages.back().Source;
            else if (name == QLatin1String("translation") && !messages.empty()) {
                text = &messages.back().Translation;
                // Set from the type attribute of <translation>; any other type, or none, leaves
                // the message finished.
                messages.back().Unfinished =
                    xml.attributes().value("type") == QLatin1String("unfinished");
            } else if (name == QLatin1String("byte") && text) {
                // The value is hexadecimal after an x and decimal otherwise. For example, xd gives
                // 13, the carriage return, appended as one character.
                const QString value = xml.attributes().value("value").toString();
                *text +=
                    QChar(value.startsWith('x') ? value.mid(1).toInt(nullptr, 16) : value.toInt());
            }
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        } else if (xml.isEndElement() && (xml.name() == QLatin1String("source") ||
                                          xml.name() == QLatin1String("translation"))) {
            // Clearing the pointer here keeps whitespace between elements out of the texts. It
            // also means no pointer into messages is held when the next message is appended.
            text = nullptr;
        }
    }
    // Checked once the stream ends; the messages are returned either way.
    EXPECT_FALSE(xml.hasError()) << Path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// Collects the %1 to %9 markers as a set, so order and repeats do not matter. "%2 then %1" equals
// "%1 then %2", and %10 counts as %1.
QSet<QString> Placeholders(const QString& Text) {
    QSet<QString> found;
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression marker("%\\d");
    for (auto it = marker.globalMatch(Text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// Each .ts file must hold more than 300 messages. None may be marked unfinished or blank, and each
// must carry the same placeholders as its source. A failure names the file, the context and the
// source.
TEST(Language, TranslationFilesAreComplete) {
    for (const char* name : {"ondrelmediamaker_en.ts", "ondrelmediamaker_zh_CN.ts"}) {
        // OMM_SOURCE_DIR is a string literal, joined to the folder name at compile time.
        const QString path = QString(OMM_SOURCE_DIR "/translations/") + name;
        const std::vector<TTsMessage> messages = ReadTs(path);
        EXPECT_GT(messages.size(), 300u) << name;
        for (const TTsMessage& m : messages) {
            const std::string where =
                std::string(name) + " [" + m.Context.toStdString() + "] " + m.Source.toStdString();
            EXPECT_FALSE(m.Unfinished) << where;
            EXPECT_FALSE(m.Translation.trimmed().isEmpty()) << where;
            EXPECT_EQ(Placeholders(m.Source), Placeholders(m.Translation))
                << where << " -> " << m.Translation.toStdString();
        }
    }
}

// The compiled translations travel inside the programs: both load from the resource.
TEST(Language, EmbeddedTranslationsLoad) {
    // argc and argv must outlive the application object, which keeps referring to them. Declaring
    // them before own makes own be destroyed first.
    int argc = 1;
    char arg0[] = "settings_tests";
    char* argv[] = {arg0, nullptr};
    // Only one QCoreApplication may exist per process, so an existing one is reused and own stays
    // empty.
    QCoreApplication* app = QCoreApplication::instance();
    std::unique_ptr<QCoreApplication> own;
    if (!app) {
        own = std::make_unique<QCoreApplication>(argc, argv);
        app = own.get();
    }
    ASSERT_TRUE(InstallUiTranslators(*app, TUiLanguage::Chinese, false));
    // The expected text is a UTF-8 literal, compared with the translation as a std::string.
    EXPECT_EQ(QCoreApplication::translate("Progress", "frames").toStdString(), "帧");
    // Only a fragment is checked, so changes to the wording elsewhere in the sentence do not break
    // the test.
    EXPECT_EQ(QCoreApplication::translate("OFlash",
                                          "%1: the target area [TargetArea] Left %2, Top %3, "
                                          "Width %4, Height %5 does not fit the device screen "
                                          "of %6x%7")
                  .contains("目标区域"),
              true);
    // Removes the Chinese translators without deleting them, so the English check below sees only
    // the translators installed next.
    for (QObject* child : app->children())
        if (auto* translator = qobject_cast<QTranslator*>(child))
            QCoreApplication::removeTranslator(translator);
    ASSERT_TRUE(InstallUiTranslators(*app, TUiLanguage::English, false));
    // The sources are Chinese, so English also needs a translator: the Chinese source label comes
    // back as English text.
    EXPECT_EQ(QCoreApplication::translate("TMainForm", "开始采样").toStdString(), "Start sampling");
    // Removes and deletes each translator found among the application's children before the test
    // ends.
    for (QObject* child : app->children())
        if (auto* translator = qobject_cast<QTranslator*>(child)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
}

} // namespace
