#pragma once
// Texts a user reads go through Qt's translation system: the engine writes
//     Tr(QCoreApplication::translate("Context", "text %1").arg(Q(value)))
// so that lupdate finds the source text and the program's translator (installed by each
// program's main, see settings/LanguageUnit.h) gives the user's language. Without an
// installed translator the source text is used as it stands.

#include <QCoreApplication>
#include <QString>
#include <string>

// A UTF-8 value as an argument of a translated text.
inline QString Q(const std::string& Text) {
    return QString::fromStdString(Text);
}
inline QString Q(const char* Text) {
    return QString::fromUtf8(Text);
}

// A translated text back as the engine's UTF-8 string.
inline std::string Tr(const QString& Text) {
    return Text.toStdString();
}

// The translation of a text marked with QT_TRANSLATE_NOOP(Context, Text) where it is
// defined (tables and constants), as UTF-8.
inline std::string TrNoop(const char* Context, const char* Text) {
    return QCoreApplication::translate(Context, Text).toStdString();
}

// The program's title as shown: its edition ("正式版" release, "公测版" beta) in the
// user's language. The title itself stays as it is where the program reads it.
inline std::string TrTitle(std::string Title) {
    for (const char* Edition :
         {QT_TRANSLATE_NOOP("Title", "正式版"), QT_TRANSLATE_NOOP("Title", "公测版")}) {
        const std::string Word = Edition;
        const auto At = Title.find(Word);
        if (At != std::string::npos)
            Title.replace(At, Word.size(), TrNoop("Title", Edition));
    }
    return Title;
}
