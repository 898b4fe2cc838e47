/*
 * Chooses the interface language and installs its translations. A stored [Option] Language setting
 * wins when it names zh or en; otherwise the locale taken from LC_ALL, LC_MESSAGES or LANG
 * decides, with the window leaning to Chinese and the other program to English.
 * InstallUiTranslators then loads the chosen resource and, for Chinese Qt dialogs, Qt's own qtbase
 * catalog.
 */
#include "settings/LanguageUnit.h"

#include "settings/IniFileUnit.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>

namespace {

std::string Lower(std::string Text) {
    // Passing each byte as unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return Text;
}

std::string Env(const char* Name) {
    const char* Value = std::getenv(Name);
    // An unset variable reads the same as an empty one, so EffectiveLocale skips both alike.
    return Value ? Value : "";
}

} // namespace

std::string LocaleLanguageCode(const std::string& LocaleName) {
    // language[_territory][.codeset][@modifier]
    const auto End = LocaleName.find_first_of("_.@-");
    // "zh_CN.UTF-8" gives "zh", "en-US" gives "en", "C" gives "c"; without a separator npos takes
    // the whole name.
    return Lower(LocaleName.substr(0, End));
}

std::string EffectiveLocale(const std::string& LcAll, const std::string& LcMessages,
                            const std::string& Lang) {
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG wins, the usual precedence for message
    // language.
    if (!LcAll.empty())
        return LcAll;
    if (!LcMessages.empty())
        return LcMessages;
    return Lang;
}

TUiLanguage ChooseUiLanguage(TUiProgram Program, const std::string& Setting,
                             const std::string& Locale) {
    // The setting is cut the same way, so "zh_CN" or "ZH" choose Chinese; anything else defers to
    // the locale.
    const std::string Chosen = LocaleLanguageCode(Setting);
    if (Chosen == "zh")
        return TUiLanguage::Chinese;
    if (Chosen == "en")
        return TUiLanguage::English;
    const std::string Language = LocaleLanguageCode(Locale);
    if (Program == TUiProgram::Window)
        return Language == "en" ? TUiLanguage::English : TUiLanguage::Chinese;
    return Language == "zh" ? TUiLanguage::Chinese : TUiLanguage::English;
}

TUiLanguage ChooseUiLanguageFromEnvironment(TUiProgram Program, const std::string& Setting) {
    return ChooseUiLanguage(Program, Setting,
                            EffectiveLocale(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG")));
}

std::string ReadLanguageSetting(const std::string& IniFileName) {
    if (IniFileName.empty())
        return {};
    try {
        // Opens the file afresh; a missing file or key reads as an empty setting.
        const TIniFile Ini(IniFileName);
        return Ini.ReadString("Option", "Language", "");
    } catch (const std::exception&) {
        // The window reports an unreadable settings file itself once it opens it.
        return {};
    }
}

std::string UiTranslationResource(TUiLanguage Language) {
    return Language == TUiLanguage::Chinese ? ":/i18n/ondrelmediamaker_zh_CN.qm"
                                            : ":/i18n/ondrelmediamaker_en.qm";
}

bool InstallUiTranslators(QCoreApplication& App, TUiLanguage Language, bool QtDialogs) {
    // Each translator is parented to App so it lives as long as the application; a failed load
    // deletes it and makes the result false without undoing translators already installed.
    bool Loaded = true;
    // Both programs show texts written in either language (the window's Chinese, the
    // engine's English), so the translation into Language is always loaded.
    auto* Translator = new QTranslator(&App);
    if (Translator->load(QString::fromStdString(UiTranslationResource(Language))))
        QCoreApplication::installTranslator(Translator);
    else {
        delete Translator;
        Loaded = false;
    }
    if (QtDialogs && Language == TUiLanguage::Chinese) {
        auto* Translator = new QTranslator(&App);
        // Looks in Qt's translations folder for the qtbase catalog of zh_CN, trying shorter locale
        // names as well.
        if (Translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(Translator);
        else {
            delete Translator;
            Loaded = false;
        }
    }
    return Loaded;
}
