#include "processor/BassmergeProcessor.h"

#include <gtest/gtest.h>
