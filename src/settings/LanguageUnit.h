#pragma once
// The language the programs speak. The window's own texts are Chinese and the engine's
// and command line's are English; a translation (a .qm file built from translations/*.ts
// and embedded as the resource ":/i18n") gives each the other language.
//
// The window speaks English when the locale's language is English and Chinese otherwise;
// the command line speaks Chinese when the locale's language is Chinese and English
// otherwise. The locale's language is the first set of LC_ALL, LC_MESSAGES and LANG. The
// settings key [Option] Language ("zh_CN" or "en") wins over the locale for both.

#include <string>

class QCoreApplication;

enum class TUiLanguage { Chinese, English };
enum class TUiProgram { Window, CommandLine };

// The language part of a locale name: "en_US.UTF-8" gives "en", "zh_CN" gives "zh",
// "C" and "POSIX" give "c"; empty for an empty name. Always lower case.
std::string LocaleLanguageCode(const std::string& LocaleName);

// The first non-empty of LcAll, LcMessages and Lang (the order the C library uses).
std::string EffectiveLocale(const std::string& LcAll, const std::string& LcMessages,
                            const std::string& Lang);

// The language Program speaks. Setting is the value of [Option] Language: "zh_CN" (or any
// name of the Chinese language) or "en" (any English name); anything else leaves the
// choice to Locale (the effective locale name, see EffectiveLocale).
TUiLanguage ChooseUiLanguage(TUiProgram Program, const std::string& Setting,
                             const std::string& Locale);

// ChooseUiLanguage with the locale of this process's environment.
TUiLanguage ChooseUiLanguageFromEnvironment(TUiProgram Program, const std::string& Setting);

// The value of [Option] Language in the settings file IniFileName (empty when the file,
// the key or a readable file is missing: the locale then decides).
std::string ReadLanguageSetting(const std::string& IniFileName);

// Installs into App the translation of the programs' texts into Language and, with QtDialogs, Qt's
// own translation of its dialogs and buttons when Language is Chinese. The translators become
// children of App. False when a translation that should exist could not be loaded (the texts then
// stay in their source language).
bool InstallUiTranslators(QCoreApplication& App, TUiLanguage Language, bool QtDialogs);

// The resource path of the translation into Language (":/i18n/ondrelmediamaker_zh_CN.qm"
// or ":/i18n/ondrelmediamaker_en.qm").
std::string UiTranslationResource(TUiLanguage Language);
