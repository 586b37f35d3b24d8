// The images view's tests on either store: the images options unbound before each test and the
// individual images view over the job; the keying tests also put back the program's event source
// and the engine's own keyer after each test.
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

class ImagesViewTest : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ImagesOptions::Unbind();
    }
    // The individual images view over the job, shown 800 x 640, active and filled.
    void ShowView()
    {
        m_view = std::make_unique<CIndividualImagesView>(m_document);
        ASSERT_TRUE(m_view->Create());
        m_view->resize(800, 640);
        m_view->show();
        m_view->SetActive(true);
        m_view->Refill();
    }

    std::unique_ptr<CIndividualImagesView> m_view;
};

class KeyerViewTest : public ImagesViewTest {
protected:
    void SetUp() override
    {
        ImagesViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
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
        ImagesViewTest::TearDown();
    }

    EventSource m_program;
    EventSource* m_previousProgram = nullptr;
    bool m_programSet = false;
};
