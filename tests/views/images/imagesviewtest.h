// The keying tests through the images view: a job of either store, the program's event source
// and the engine's own keyer, all put back after each test.
#pragma once

#include "core/programevents.h"
#include "platform/com/activation.h"
#include "tests/support/bothbackendstest.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/images/individualimagesview.h"
#include "zorimage/engine.h"
#include "zorimage/primatte.h"

#include <memory>

class KeyerViewTest : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ImagesOptions::Unbind();
        m_previousProgram = SetProgramEventSource(&m_program);
        m_programSet = true;
        PrimatteState::Get() = PrimatteState();
        // The engine's keyer, whatever another test registered under its class.
        ASSERT_EQ(CoRegisterBuiltinClass(CLSID_Primatte, BuiltinCreatorOf<zorImage::Primatte>()), S_OK);
    }
    void TearDown() override
    {
        m_view.reset();
        CloseJob();
        zorImage::RegisterEngineClasses();
        PrimatteState::Get() = PrimatteState();
        if (m_programSet)
            SetProgramEventSource(m_previousProgram);
        BothBackEndsTest::TearDown();
    }

    EventSource m_program;
    EventSource* m_previousProgram = nullptr;
    bool m_programSet = false;
    std::unique_ptr<CIndividualImagesView> m_view;
};
