/*
 * Builds and frees the program-wide holders through create and release, which send "create name"
 * and "free name" lines to an optional observer. Message boxes go to one presenter shared by the
 * whole program. When no presenter is set, the text goes to standard error and the first button's
 * result is returned. DeleteTree removes a folder tree without following symbolic links. It walks
 * the tree through directory descriptors, so it never changes the current directory.
 */
#include "core/PublicUnit.h"

#include "core/LMSetControlUnit.h"
#include "oflash/FlashComponentUnit.h"
#include "oflash/FlashResManagerUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"
#include "settings/SystemParameterUnit.h"
#include "sound/uDistillSound.h"

#include <QtGlobal>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const std::string&)>& lifecycleObserver() {
    // A single observer serves the whole program. It is empty until SetLifecycleObserver sets it,
    // and while it is empty tracing does nothing.
    static std::function<void(const std::string&)> observer;
    return observer;
}

void trace(const char* what, const char* member) {
    if (lifecycleObserver())
        lifecycleObserver()(std::string(what) + " " + member);
}

// One line per member in every holder: the trace comes first, so nested holders show
// their members after themselves.
template <class T, class... Args>
void create(std::unique_ptr<T>& member, const char* name, Args&&... args) {
    // The trace comes before construction, so the members a holder creates in its constructor
    // appear after the holder's own line.
    trace("create", name);
    member = std::make_unique<T>(std::forward<Args>(args)...);
}

template <class T> void release(std::unique_ptr<T>& member, const char* name) {
    // The "free" line comes before the reset, so a holder's own frees follow its line.
    trace("free", name);
    member.reset();
}

TPublicFunction::TPresenter& presenter() {
    static TPublicFunction::TPresenter current;
    return current;
}

// Empties the folder open as dirFd and removes what it can. Never follows a symbolic
// link: entries are examined with lstat semantics and folders are opened with
// O_NOFOLLOW, relative to their parent's descriptor, so the walk cannot leave the tree
// and needs no change of the current directory.
void emptyFolder(int dirFd) {
    // fdopendir takes ownership of the descriptor and closedir closes it. The copy keeps dirFd
    // open for the *at calls below.
    int listFd = ::dup(dirFd);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    // All names are gathered and the listing is closed before anything is removed, so removals
    // never change a listing still being read.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        struct stat st {};
        // An entry that can no longer be examined is skipped.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the entry has meanwhile become a link. The folder
            // is then not walked, and the rmdir is attempted on its own.
            int childFd =
                ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) {
                emptyFolder(childFd);
                ::close(childFd);
            }
            ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
    }
}

} // namespace

void SetLifecycleObserver(std::function<void(const std::string&)> Observer) {
    lifecycleObserver() = std::move(Observer);
}

// ---- Message box ------------------------------------------------------------------------

std::vector<TMessageBoxButton> MessageBoxButtons(int Flags) {
    // The low four bits choose the buttons, with results 1 to 7. Example: Flags 36 masks to 4,
    // giving results 6 and 7. The value 0 and values 6 to 15 give the single button with result 1.
    switch (Flags & 15) {
    case 1:
        return {{QT_TRANSLATE_NOOP("MessageBox", "确定"), 1},
                {QT_TRANSLATE_NOOP("MessageBox", "取消"), 2}};
    case 2:
        return {{QT_TRANSLATE_NOOP("MessageBox", "中止"), 3},
                {QT_TRANSLATE_NOOP("MessageBox", "重试"), 4},
                {QT_TRANSLATE_NOOP("MessageBox", "忽略"), 5}};
    case 3:
        return {{QT_TRANSLATE_NOOP("MessageBox", "是"), 6},
                {QT_TRANSLATE_NOOP("MessageBox", "否"), 7},
                {QT_TRANSLATE_NOOP("MessageBox", "取消"), 2}};
    case 4:
        return {{QT_TRANSLATE_NOOP("MessageBox", "是"), 6},
                {QT_TRANSLATE_NOOP("MessageBox", "否"), 7}};
    case 5:
        return {{QT_TRANSLATE_NOOP("MessageBox", "重试"), 4},
                {QT_TRANSLATE_NOOP("MessageBox", "取消"), 2}};
    default:
        return {{QT_TRANSLATE_NOOP("MessageBox", "确定"), 1}};
    }
}

TMessageBoxIcon MessageBoxIcon(int Flags) {
    // Bits 4 to 7 choose the icon. A combination such as 80 (16 plus 64) matches no case and gives
    // None.
    switch (Flags & 240) {
    case 16:
        return TMessageBoxIcon::Stop;
    case 32:
        return TMessageBoxIcon::Question;
    case 48:
        return TMessageBoxIcon::Warning;
    case 64:
        return TMessageBoxIcon::Information;
    default:
        return TMessageBoxIcon::None;
    }
}

int TPublicFunction::ShowMessageBox(const std::string& Text, const std::string& Caption, int Flags,
                                    int UIStyle) const {
    // A set presenter decides the result. Otherwise, for example, Flags 3 prints the text and
    // returns 6, the result of the first button.
    if (presenter())
        return presenter()({Text, Caption, Flags, UIStyle});
    std::cerr << (Caption.empty() ? std::string() : Caption + ": ") << Text << std::endl;
    return MessageBoxButtons(Flags).front().Result;
}

void TPublicFunction::SetMessageBoxPresenter(TPresenter Presenter) {
    presenter() = std::move(Presenter);
}

// ---- TPublicConst -----------------------------------------------------------------------

TPublicConst::TPublicConst(const std::string& IniFileName) {
    // SystemParameter is created first. Its provider reads LMSet each time it is called, so it
    // sees every set installed later by ReplaceModelSet.
    create(SystemParameter, "SystemParameter", IniFileName);
    SystemParameter->SetModelSetProvider([this] { return LMSet.get(); });
    std::unique_ptr<TLMSetConst> startUp;
    // The start-up set goes through ReplaceModelSet so that it gets the same VideoInfo wiring as
    // any later set.
    create(startUp, "LMSet");
    ReplaceModelSet(std::move(startUp));
    Version = "V1.07.0711";
    Title = "OndrelMediaMaker(正式版)";
}

TPublicConst::~TPublicConst() {
    release(SystemParameter, "SystemParameter");
    release(LMSet, "LMSet");
}

void TPublicConst::LoadSettings() {
    SystemParameter->LoadAll();
}

void TPublicConst::SaveSettings() {
    SystemParameter->SaveAll();
}

void TPublicConst::ReplaceModelSet(std::unique_ptr<TLMSetConst> Set) {
    // The old set is freed before the new one is stored. The wiring happens only when the new set
    // has VideoInfo and SystemParameter exists.
    LMSet.reset();
    LMSet = std::move(Set);
    if (LMSet && LMSet->VideoInfo && SystemParameter)
        LMSet->VideoInfo->SourceInfo = SystemParameter->VideoInfo.get();
}

void TPublicConst::DeleteTree(const std::string& Path) {
    if (Path.empty())
        return;
    struct stat st {};
    // lstat means a link to a folder is not followed. An empty path, a missing path or a
    // non-folder leaves everything as it was.
    if (::lstat(Path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    int fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // Failures inside the walk are ignored; anything left behind makes the final rmdir fail.
    emptyFolder(fd);
    ::close(fd);
    ::rmdir(Path.c_str()); // fails, leaving Path, when anything inside survived
}

// ---- Other holders ----------------------------------------------------------------------

TPublicComponent::TPublicComponent(const std::string& ProgramFolder) {
    create(DistillSound, "DistillSound", ProgramFolder);
}

TPublicComponent::~TPublicComponent() {
    release(DistillSound, "DistillSound");
}

TPublicGUIComponent::TPublicGUIComponent(TPublicConst& Const) {
    Busy = false;
    create(LMSetControl, "LMSetControl", Const);
}

TPublicGUIComponent::~TPublicGUIComponent() {
    release(LMSetControl, "LMSetControl");
}

TPublicObject::TPublicObject(QObject* Form, const std::string& ProgramFolder, TPublicConst& Const) {
    // The members are created in this order: FlashComponent, PublicComponent, GUIComponent,
    // FlashResManager. GUIComponent keeps Const for its LMSetControl.
    create(FlashComponent, "FlashComponent");
    OwnerForm = Form;
    create(PublicComponent, "PublicComponent", ProgramFolder);
    create(GUIComponent, "GUIComponent", Const);
    create(FlashResManager, "FlashResManager");
}

TPublicObject::~TPublicObject() {
    // The members are freed in an order of their own, not the reverse of creation, and the trace
    // shows that order.
    release(FlashComponent, "FlashComponent");
    release(GUIComponent, "GUIComponent");
    release(PublicComponent, "PublicComponent");
    release(FlashResManager, "FlashResManager");
}

TPublic::TPublic(QObject* Form, const std::string& IniFileName, const std::string& ProgramFolder) {
    create(PublicFunction, "PublicFunction");
    create(PublicConst, "PublicConst", IniFileName);
    // An empty ProgramFolder falls back to ::ProgramFolder(). PublicConst is created before
    // PublicObject, which is handed a reference to it.
    create(PublicObject, "PublicObject", Form,
           ProgramFolder.empty() ? ::ProgramFolder() : ProgramFolder, *PublicConst);
}

TPublic::~TPublic() {
    // The holders are freed in creation order: PublicFunction, then PublicConst, then
    // PublicObject.
    release(PublicFunction, "PublicFunction");
    release(PublicConst, "PublicConst");
    release(PublicObject, "PublicObject");
}
