#include "platform/Process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ProcessEnded, OnlyAnIdNoProcessHasNowCountsAsEnded) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    // Not collected yet, the child still holds its id.
    EXPECT_FALSE(platform::processEnded(child));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(platform::processEnded(child));

    EXPECT_FALSE(platform::processEnded(::getpid()));
    // Ids that name no one process (the group, every process) never count as ended.
    for (const platform::ProcessId id : {0L, -1L, -static_cast<long>(::getpid())})
        EXPECT_FALSE(platform::processEnded(id)) << id;
}

}  // namespace
