// Downloaded pictures read without decoding them: the size each format's decoder will make,
// and every structure a decoder would read otherwise refused; decoding only by the format's
// own decoder, at the size that was read.
#include "platform/PictureFile.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Engine.hpp"
#include "support/PictureBytes.hpp"

namespace iq::platform {
namespace {

using test::be32;
using test::gifBytes;
using test::jpegBytes;
using test::pngBytes;
using test::pngChunk;
using test::pngWithLeadingChunk;

// A JPEG with bytes put in right after its start marker.
std::string jpegWithAfterStart(const std::string& jpeg, const std::string& bytes) {
    // The start marker is two bytes long, so the inserted bytes stand where the first segment's
    // marker is expected.
    return jpeg.substr(0, 2) + bytes + jpeg.substr(2);
}

// A JPEG whose frame header gives a height of 0 (to be given later in the data).
std::string jpegOfUnknownHeight(std::string jpeg) {
    // Behind the two marker bytes come two of length and one of precision, so the height is at
    // offsets 5 and 6. Without such a marker the bytes are returned unchanged.
    const auto at = jpeg.find("\xff\xc0");
    if (at != std::string::npos) jpeg[at + 5] = jpeg[at + 6] = '\0';
    return jpeg;
}

// Each case gives either the expected reading or nothing, meaning that the picture must be
// refused.
TEST(PictureFile, ReadsTheSizeEachDecoderWillMake) {
    using F = PictureFile::Format;
    struct Want {
        F format;
        // Width and height are what the decoder will make, for a GIF its first frame. The side is
        // the largest found over the screen and all frames: a 16 by 16 picture with a second frame
        // of 4000 by 3 gives 4000.
        int w, h, side;
        // Needs 64 bits: 65535 * 65535 is 4294836225, which overflows a signed 32-bit int.
        std::uint64_t pixels;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Want> want;
    };
    const std::string png = pngBytes(30, 20, 0x2f6fb5), jpeg = jpegBytes(30, 20);
    const std::string gif = gifBytes(30, 20, {{30, 20}});
    // Strings holding zero bytes are given an explicit length, since they would otherwise end at
    // the first zero. The PNG cut at 24 bytes still has its width and height but not the rest of
    // its header, and is refused all the same.
    const Case cases[] = {
        {"a PNG", png, Want{F::Png, 30, 20, 30, 600}},
        {"a PNG with a chunk before its header", pngWithLeadingChunk(png, pngChunk("prVt", be32(16) + be32(16))), {}},
        {"a PNG cut inside its header", png.substr(0, 24), {}},
        {"a JPEG", jpeg, Want{F::Jpeg, 30, 20, 30, 600}},
        {"a JPEG with a marker without length", jpegWithAfterStart(jpeg, "\xff\x01"), Want{F::Jpeg, 30, 20, 30, 600}},
        {"a JPEG with fill bytes before a marker", jpegWithAfterStart(jpeg, "\xff\xff"), Want{F::Jpeg, 30, 20, 30, 600}},
        {"a JPEG with stray bytes between markers", jpegWithAfterStart(jpeg, "ab"), {}},
        {"a JPEG of a height given later", jpegOfUnknownHeight(jpeg), {}},
        {"a JPEG cut before its frame", jpeg.substr(0, 22), {}},
        {"a JPEG scanned before its frame", jpegWithAfterStart(jpeg, std::string("\xff\xda\x00\x02", 4)), {}},
        {"a GIF", gif, Want{F::Gif, 30, 20, 30, 600}},
        {"a GIF with extensions",
         gifBytes(8, 8, {{8, 8}}, std::string("!\xf9\x04\x01\x00\x00\x00\x00!\xfe\x03" "abc\x00", 15)),
         Want{F::Gif, 8, 8, 8, 64}},
        {"a GIF frame larger than its screen", gifBytes(16, 16, {{65535, 65535}}),
         Want{F::Gif, 65535, 65535, 65535, 65535ull * 65535}},
        {"a GIF whose second frame is the largest", gifBytes(16, 16, {{16, 16}, {4000, 3}}),
         Want{F::Gif, 16, 16, 4000, 12000}},
        {"a GIF whose screen is the largest", gifBytes(500, 400, {{2, 2}}), Want{F::Gif, 2, 2, 500, 200000}},
        {"a GIF with stray bytes before a frame", gifBytes(16, 16, {{16, 16}}, "x"), {}},
        {"a GIF without its trailer", gif.substr(0, gif.size() - 1), {}},
        {"a GIF without frames", gifBytes(16, 16, {}), {}},
        {"a GIF frame without pixels", gifBytes(16, 16, {{0, 16}}), {}},
        {"a BMP", "BM" + std::string(60, '\0'), {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = PictureFile::inspect(c.bytes);
        // Stops here on a mismatch, so both values can be read below once the reading is known to
        // exist.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->format, c.want->format);
        EXPECT_EQ(got->width, c.want->w);
        EXPECT_EQ(got->height, c.want->h);
        EXPECT_EQ(got->largestSide, c.want->side);
        EXPECT_EQ(got->largestPixels, c.want->pixels);
    }
}

// The bytes are read once to learn format and size and a second time to decode, and the decoded
// picture must match what was read. The altered copies stand for a reading that doesn't fit the
// bytes.
TEST(PictureFile, DecodesOnlyWithItsOwnFormatsDecoderAtTheSizeRead) {
    // Decoding ends in a texture, so a renderer is needed even without a window.
    Engine e(EngineOptions{.headless = true});
    for (const std::string& bytes : {pngBytes(30, 20, 0x2f6fb5), jpegBytes(30, 20), gifBytes(30, 20, {{30, 20}})}) {
        const auto info = PictureFile::inspect(bytes);
        ASSERT_TRUE(info);
        SCOPED_TRACE(static_cast<int>(info->format));
        const TexturePtr t = info->decode(e.renderer(), bytes);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width(), 30);
        EXPECT_EQ(t->height(), 20);
        // A copy, so that the size and the format are each wrong on their own, with the rest of
        // the reading intact.
        PictureFile otherSize = *info;
        otherSize.width = 31;
        EXPECT_FALSE(otherSize.decode(e.renderer(), bytes));
        PictureFile otherFormat = *info;
        // Picks a format that differs from the real one in each case: PNG becomes GIF, and JPEG
        // and GIF become PNG.
        otherFormat.format = info->format == PictureFile::Format::Png ? PictureFile::Format::Gif
                                                                      : PictureFile::Format::Png;
        EXPECT_FALSE(otherFormat.decode(e.renderer(), bytes));
    }
}

TEST(PictureFile, AGifsTransparentColourStaysTransparent) {
    Engine e(EngineOptions{.headless = true});
    // A graphic control extension marking colour 0 transparent.
    const std::string gif = gifBytes(4, 4, {{4, 4}}, std::string("!\xf9\x04\x01\x00\x00\x00\x00", 8));
    const auto info = PictureFile::inspect(gif);
    ASSERT_TRUE(info);
    const TexturePtr t = info->decode(e.renderer(), gif);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->opaque()) << "drawn blended, so its transparent pixels show what is behind";
}

}  // namespace
}  // namespace iq::platform
