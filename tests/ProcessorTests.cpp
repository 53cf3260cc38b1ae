#include "processor/BassmergeProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, FixedAnswersBeforePreparation)
{
    BassmergeProcessor processor;
    EXPECT_EQ (processor.getName(), "Bassmerge");
}
