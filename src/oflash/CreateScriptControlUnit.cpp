/*
 * Builds a whole script in memory, head followed by body, and hands the bytes to an atomic file
 * write.
 */
#include "oflash/CreateScriptControlUnit.h"
#include "base/Translate.h"

#include "codec/uStream.h"

std::string TCreateScriptControl::BuildScript(const TScriptParameter& Params,
                                              const TFlashResObjectList& List, int X, int Y) {
    TCreateIntegralCode Head;
    TCreateSamplingCode Body;
    // The head's last line ends in CR LF, so the body starts on a line of its own.
    return Head.WriteHead(Params) + Body.WriteBody(List, X, Y);
}

void TCreateScriptControl::CreateScript(const TScriptParameter& Params,
                                        const TFlashResObjectList& List, int X, int Y) {
    if (ScriptFileName.empty())
        throw EScriptError(Tr(QCoreApplication::translate("OFlash", "no script file name given")));
    // Building comes first, so a conversion error is thrown before the file is touched.
    const std::string Bytes = BuildScript(Params, List, X, Y);
    try {
        WriteWholeFileAtomic(ScriptFileName, Bytes.data(), Bytes.size());
    } catch (const std::exception& E) {
        throw EScriptError(E.what());
    }
}
