// The credit line under the opening title must fit the space the calibration message
// covers afterwards: twelve characters in 21 bytes.
#include <gtest/gtest.h>

#include "game/flow/menu_prompt.h"
#include "base/cp932.h"

namespace quarn::game {
namespace {

TEST(OpeningCredit, TwelveCharactersInTwentyOneBytes) {
    const std::string_view credit = opening_credit();
    int characters = 0;
    for (size_t i = 0; i < credit.size(); ++i, ++characters) {
        if (cp932::is_lead(static_cast<std::uint8_t>(credit[i]))) ++i;
    }
    EXPECT_EQ(credit.size(), 21u);
    EXPECT_EQ(characters, 12);
}

}  // namespace
}  // namespace quarn::game
