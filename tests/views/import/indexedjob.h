// Makes a test's job number its images by index, as the user does in the job's properties.
#pragma once

#include "document/jobfileproperties.h"
#include "document/thedocument.h"
#include "platform/ui/userinterface.h"

#include <gtest/gtest.h>

inline void MakeJobIndexed(CTheDocument& doc)
{
    struct IndexingUser : UserInterface {
        bool EditJobProperties(JobFileProperties& properties, QWidget*) override
        {
            properties.indexed = true;
            return true;
        }
    } user;
    ScopedUserInterface installed(&user);
    ASSERT_TRUE(doc.EditProperties(nullptr));
}
