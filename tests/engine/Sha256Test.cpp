// SHA-256 against the standard's own examples and against lengths on each side of where the
// padding needs a second block (the digests of those made with coreutils' sha256sum).
#include <gtest/gtest.h>

#include <string>

#include "wire/Sha256.hpp"

namespace {

// "0123456789" repeated to `n` bytes.
std::string digits(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
    return s;
}

TEST(Sha256, KnownDigests) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pq"
         "rstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // The length still fits in the last block (55), just does not (56), and whole blocks
        // with and without a byte to spare.
        {digits(55), "f34d5a0f80c0cbf84c8c0b90218c22637abd199965249da736a20143c8c9c9d9"},
        {digits(56), "83aa034bda83e458a0dc9cbce0d4e354716aa0ff770ed37ac0ed2b292052e4af"},
        {digits(63), "074f6e9ac301d5d1b6df6f1dfb8c6f89c187ea945d352ce6a29279a9c630680b"},
        {digits(64), "9674d9e078535b7cec43284387a6ee39956188e735a85452b0050b55341cda56"},
        {digits(65), "52774b57c10e45040a61c14d35c1c8ebefe880082313aa0a21ebb077734cd067"},
        {digits(119), "d0cb70d05ff14123f114c0cca360c62077379cf1ac90e1bfafa9e9e4d827596a"},
        {digits(120), "08642f0525963875af954100280fe3009293fa7e19c273444f31464c9b089243"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(ferlow::hexDigits(ferlow::sha256(c.input)), c.digest);
    }
}

}  // namespace
