// While alive, no new thread of the process gets a stack: the default stack asked for is larger
// than any address space, so its mapping fails as it does when no room is left for a stack.
#pragma once

#include <pthread.h>
#include <cstddef>

class NoRoomForANewThreadsStack {
public:
    NoRoomForANewThreadsStack()
    {
        pthread_attr_t huge;
        if (pthread_getattr_default_np(&m_was) != 0 || pthread_attr_init(&huge) != 0)
            return;
        m_set = pthread_attr_setstacksize(&huge, size_t(1) << 50) == 0 && pthread_setattr_default_np(&huge) == 0;
        pthread_attr_destroy(&huge);
    }
    ~NoRoomForANewThreadsStack()
    {
        if (m_set)
            pthread_setattr_default_np(&m_was);
        pthread_attr_destroy(&m_was);
    }
    NoRoomForANewThreadsStack(const NoRoomForANewThreadsStack&) = delete;
    NoRoomForANewThreadsStack& operator=(const NoRoomForANewThreadsStack&) = delete;
    bool Set() const { return m_set; }

private:
    pthread_attr_t m_was{};
    bool m_set = false;
};
