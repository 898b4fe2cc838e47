#pragma once
// The object graph of one program: the window or one command of `omm` builds a TPublic
// and hands it to what needs it; there is no global. Everything that lives longer than
// one conversion hangs off it; the only member ever replaced is the current model set
// (`PublicConst->LMSet`), so nothing may keep a pointer to it across a model switch.
//
// Each holder creates its members in its constructor and frees them in its destructor,
// one line per member in the fixed order, so members added later slot in at one place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class TDistillSound;
class TFlashComponent;
class TFlashResManager;
class TLMSetConst;
class TLMSetControl;
class TProgressSink;
class TSystemParameter;

// ---- Message box ------------------------------------------------------------------------

// Button sets chosen by the low four bits of Flags: caption and the result each returns
// (the values of the system message box: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6
// Yes, 7 No). Sets 6 to 15 are not configured and give one "确定" button.
struct TMessageBoxButton {
    std::string Caption;
    int Result = 1;
};
std::vector<TMessageBoxButton> MessageBoxButtons(int Flags);

enum class TMessageBoxIcon { None, Stop, Question, Warning, Information };
TMessageBoxIcon MessageBoxIcon(int Flags); // from Flags and 240

struct TMessageBoxRequest {
    std::string Text;
    std::string Caption;
    int Flags = 48;
    int UIStyle = 3;
};

class TPublicFunction {
public:
    // Shows a modal message box and returns the result of the button pressed. The GUI
    // installs the dialog with SetMessageBoxPresenter. Without one (command line, tests)
    // the message is written to stderr as "Caption: Text" and the result of the set's
    // first button is returned, which is what an unattended run would have to choose.
    int ShowMessageBox(const std::string& Text, const std::string& Caption, int Flags = 48,
                       int UIStyle = 3) const;

    using TPresenter = std::function<int(const TMessageBoxRequest&)>;
    // Installs (or with an empty function removes) the process-wide dialog.
    static void SetMessageBoxPresenter(TPresenter Presenter);
};

// ---- Holders ----------------------------------------------------------------------------

class TPublicConst {
public:
    // IniFileName empty: the default settings file location.
    explicit TPublicConst(const std::string& IniFileName = {});
    ~TPublicConst();
    TPublicConst(const TPublicConst&) = delete;
    TPublicConst& operator=(const TPublicConst&) = delete;

    std::string Title;
    std::string Version;
    std::unique_ptr<TLMSetConst> LMSet;
    std::unique_ptr<TSystemParameter> SystemParameter;

    void LoadSettings();
    void SaveSettings();

    // Replaces the current model set (freeing the old one with its profile) and wires the
    // new profile's SourceInfo to SystemParameter->VideoInfo.
    void ReplaceModelSet(std::unique_ptr<TLMSetConst> Set);

    // Deletes the folder Path with everything below it. Does nothing when Path is not an
    // existing folder (a symbolic link is not one). A symbolic link inside the tree is
    // removed as a link; what it points to is never touched. Entries that cannot be
    // deleted stay, and so do the folders holding them. The current directory of the
    // process is never changed. Reports nothing.
    static void DeleteTree(const std::string& Path);
};

// The video side. ProgramFolder: the folder holding vdub and libAudioPrep.so.
class TPublicComponent {
public:
    explicit TPublicComponent(const std::string& ProgramFolder);
    ~TPublicComponent();
    TPublicComponent(const TPublicComponent&) = delete;
    TPublicComponent& operator=(const TPublicComponent&) = delete;

    std::unique_ptr<TDistillSound> DistillSound;
};

class TPublicGUIComponent {
public:
    explicit TPublicGUIComponent(TPublicConst& Const);
    ~TPublicGUIComponent();
    TPublicGUIComponent(const TPublicGUIComponent&) = delete;
    TPublicGUIComponent& operator=(const TPublicGUIComponent&) = delete;

    short SavedCursor = 0;
    bool Busy = false;
    std::unique_ptr<TLMSetControl> LMSetControl;
};

class TPublicObject {
public:
    TPublicObject(QObject* Form, const std::string& ProgramFolder, TPublicConst& Const);
    ~TPublicObject();
    TPublicObject(const TPublicObject&) = delete;
    TPublicObject& operator=(const TPublicObject&) = delete;

    QObject* OwnerForm = nullptr; // the main window; not owned
    // The wrapper of the window's Flash player; the window binds its control at start-up.
    std::unique_ptr<TFlashComponent> FlashComponent;
    std::unique_ptr<TPublicGUIComponent> GUIComponent;
    std::unique_ptr<TPublicComponent> PublicComponent;
    std::unique_ptr<TFlashResManager> FlashResManager;
};

class TPublic {
public:
    // Builds the graph: PublicFunction, PublicConst, PublicObject. Form may be null (no GUI).
    // ProgramFolder empty: the folder of the running program.
    explicit TPublic(QObject* Form = nullptr, const std::string& IniFileName = {},
                     const std::string& ProgramFolder = {});
    // Frees PublicFunction, then PublicConst, then PublicObject.
    ~TPublic();
    TPublic(const TPublic&) = delete;
    TPublic& operator=(const TPublic&) = delete;

    std::unique_ptr<TPublicObject> PublicObject;
    std::unique_ptr<TPublicConst> PublicConst;
    std::unique_ptr<TPublicFunction> PublicFunction;
};

// Observes construction and destruction of the graph's members ("create X" / "free X",
// in order); for tests. Pass an empty function to stop.
void SetLifecycleObserver(std::function<void(const std::string&)> Observer);
