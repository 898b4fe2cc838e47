#pragma once
// A main window on a settings file of its own, with every message box recorded and
// answered instead of shown.

#include "core/LMSetControlUnit.h"
#include "core/PublicUnit.h"
#include "gui/MainForm.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

class GuiTest : public testing::Test {
protected:
    omm::test::TempDir dir;
    std::string ini = (dir / "OndrelMediaMaker.ini").string();
    std::vector<TMessageBoxRequest> boxes;
    std::deque<int> answers; // results to give; empty: the first button's
    std::unique_ptr<TMainForm> form;

    // The hint window stays shut unless a test writes ShowHintForm=1 itself.
    TMainForm& open(const std::string& iniText = "[SettingParameter]\nShowHintForm=0\n") {
        if (!iniText.empty())
            omm::test::writeText(ini, iniText);
        form = std::make_unique<TMainForm>(ini);
        record();
        return *form;
    }
    void record() {
        TPublicFunction::SetMessageBoxPresenter([this](const TMessageBoxRequest& request) {
            boxes.push_back(request);
            if (answers.empty())
                return MessageBoxButtons(request.Flags).front().Result;
            const int result = answers.front();
            answers.pop_front();
            return result;
        });
    }
    void TearDown() override {
        form.reset();
        TPublicFunction::SetMessageBoxPresenter({});
    }
    TSystemParameter& system() { return *form->Root().PublicConst->SystemParameter; }
    TSamplingParameter& sampling() { return *system().SamplingParameter; }
    std::string model() { return form->Root().PublicConst->LMSet->ModelName; }

    // Runs Body on the next turn of the event loop: for a modal dialog opened right after.
    template <class F> static void later(F Body) { QTimer::singleShot(0, qApp, Body); }
    // The modal dialog on screen, of type T.
    template <class T> static T* activeModal() {
        return qobject_cast<T*>(QApplication::activeModalWidget());
    }
};

inline std::string fileText(const std::string& path) {
    const std::vector<unsigned char> bytes = omm::test::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}
