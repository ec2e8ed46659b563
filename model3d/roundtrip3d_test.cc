// Round trips over generated scenes through tarvo, and random, cut and
// damaged scenes and texts fed to both translations in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "interchange/fieldtext.h"
#include "interchange/inmemory.h"
#include "text/bytes.h"
#include "platform/file.h"
#include "model3d/gen3d.h"
#include "model3d/layout3d.h"
#include "model3d/sample3d.h"
#include "model3d/scenetotext.h"
#include "model3d/texttoscene.h"
#include "testkit/harness.h"

namespace {

using testkit::visible;

struct Trip {
  std::string text;
  std::string scene;
};

// scene -> text -> scene -> text through the program; every step succeeds
// without a warning.
Trip roundtrip(const std::string& scene) {
  auto text = testkit::runin(TARVO_EXE, {"s", "/t", "/3"}, {{"s.3d", scene}});
  EXPECT_EQ(text.run.status, 0);
  EXPECT_EQ(text.run.out.find('\a'), std::string::npos) << visible(text.run.out.substr(0, 400));
  auto back = testkit::runin(TARVO_EXE, {"s", "/d", "/3"}, {{"s.twg", text.files["s.twg"]}});
  EXPECT_EQ(back.run.status, 0);
  EXPECT_EQ(back.run.out.find('\a'), std::string::npos) << visible(back.run.out.substr(0, 400));
  auto again = testkit::runin(TARVO_EXE, {"s", "/t", "/3"}, {{"s.3d", back.files["s.3d"]}});
  EXPECT_EQ(again.run.status, 0);
  EXPECT_EQ(again.files["s.twg"], text.files["s.twg"]) << "text -> scene -> text changed the text";
  return {text.files["s.twg"], back.files["s.3d"]};
}

// The first record that differs, for a readable failure.
std::string firstdifference(const std::string& a, const std::string& b) {
  for (size_t at = 0; at < std::min(a.size(), b.size()); at += model3d::recordsize) {
    if (a.compare(at, model3d::recordsize, b, at, model3d::recordsize) != 0) {
      return "record " + std::to_string(at / model3d::recordsize) + ": " + visible(a.substr(at, 32)) + " vs " +
             visible(b.substr(at, 32));
    }
  }
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

TEST(RoundTrip3d, GeneratedScenesComeBackByteForByte) {
  size_t total = 0;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::string scene = model3d::generatescene(seed, 700);
    // Every kind takes part, and the generator is repeatable.
    std::set<int> statuses;
    for (size_t at = 0; at < scene.size(); at += 32) {
      statuses.insert(model3d::statusof(reinterpret_cast<const uint8_t*>(scene.data()) + at));
    }
    EXPECT_EQ(statuses.size(), model3d::allkinds().size()) << seed;
    EXPECT_EQ(model3d::generatescene(seed, 700), scene);

    Trip trip = roundtrip(scene);
    EXPECT_TRUE(trip.scene == scene) << "seed " << seed << ", " << firstdifference(trip.scene, scene);
    total += scene.size() / 32;
  }
  EXPECT_GE(total, 4000u);
}

TEST(RoundTrip3d, SampleSceneComesBack) {
  std::string sample = model3d::samplescene();
  EXPECT_EQ(sample.size(), 20u * 32);
  Trip trip = roundtrip(sample);
  EXPECT_EQ(visible(trip.scene), visible(sample));
}

// A scene whose lines pass 80 characters (four reals in exponent form) and
// whose names hold line ends: every line reads back whole, and a name breaks
// no line, so nothing after it is lost. A name is read back as one word, so
// it ends at the first of the blanks that stand for its line ends.
TEST(RoundTrip3d, LongLinesAndLineEndsInNames) {
  using namespace model3d;
  auto record = [](Status status) {
    std::string bytes(recordsize, '\0');
    newrecord(*kindof(status), reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
  };
  auto withtext = [&](Status status, const char* key, const std::string& text) {
    std::string bytes = record(status);
    for (const fields::Value& field : fields::keyed(kindof(status)->lines, key).all()) {
      if (field.type == fields::Type::text) fields::settext(reinterpret_cast<uint8_t*>(bytes.data()), field, text);
    }
    return bytes;
  };
  std::string viewport = record(VIEWPORT);
  const float reals[] = {-9.87654321e-05f, -1.23456789e-06f, -4.44444444e-05f, 6.40859013856243e-07f};
  for (int i = 0; i < 4; ++i) std::memcpy(viewport.data() + 2 + 4 * i, &reals[i], 4);
  std::string sample = samplescene();
  std::string scene = sample + viewport + withtext(NAMES_DEFS, "GN", "left\r\nright") +
                      withtext(OBJECT_NAMES, "ON", "cut\x1A") + withtext(DISPLAY, "DS", "a\rb") + sample.substr(32);

  auto text = testkit::runin(TARVO_EXE, {"s", "/t", "/3"}, {{"s.3d", scene}});
  ASSERT_EQ(text.run.status, 0);
  const std::string& written = text.files["s.twg"];
  size_t from = 0;
  for (size_t end; (end = written.find("\r\n", from)) != std::string::npos; from = end + 2) {
    std::string line = written.substr(from, end - from);
    EXPECT_EQ(line.find_first_of("\r\n\x1A"), std::string::npos) << visible(line);
  }
  EXPECT_EQ(from, written.size()) << "the text ends with CR LF";
  EXPECT_NE(written.find("\r\nVP: -9.87654348136857e-05 -1.23456788969634e-06 -4.44444449385628e-05 "
                         "6.40859013856243e-07\r\n"),
            std::string::npos);

  auto back = testkit::runin(TARVO_EXE, {"s", "/d", "/3"}, {{"s.twg", written}});
  ASSERT_EQ(back.run.status, 0);
  EXPECT_EQ(back.run.out.find('\a'), std::string::npos) << visible(back.run.out);
  std::string expected = sample + viewport + withtext(NAMES_DEFS, "GN", "left") + withtext(OBJECT_NAMES, "ON", "cut") +
                         withtext(DISPLAY, "DS", "a") + sample.substr(32);
  EXPECT_TRUE(back.files["s.3d"] == expected) << firstdifference(back.files["s.3d"], expected);
  // From there on the scene and its text stay as they are.
  Trip trip = roundtrip(expected);
  EXPECT_TRUE(trip.scene == expected) << firstdifference(trip.scene, expected);
}

// Both translations in this process on files in memory.
class SceneInProcess : public testing::Test {
 protected:
  using Result = interchange::Translated;

  Result translate(interchange::Translator translator, const std::string& input) {
    return interchange::translateinmemory(translator, input, options_);
  }

  Result totext(const std::string& scene) { return translate(sceneToText, scene); }
  Result toscene(const std::string& text) { return translate(textToScene, text); }

  // The checks that hold for any scene: a readable first HEADER (or /o)
  // succeeds and ends the text with EOF, and that text reads back.
  void checkscene(const std::string& scene) {
    Result text = totext(scene);
    if (scene.empty()) {
      EXPECT_EQ(text.ok, 0);
      EXPECT_EQ(text.output, "");
      return;
    }
    bool header = (scene.size() < 2 ? static_cast<uint8_t>(scene[0]) : load<uint16_t>(
                                                                            reinterpret_cast<const uint8_t*>(scene.data()), 0)) == 1;
    ASSERT_EQ(text.ok, header || options_.overrideBadFirst) << visible(text.console.substr(0, 300));
    if (!text.ok) {
      EXPECT_EQ(text.output, "");
      return;
    }
    ASSERT_GE(text.output.size(), 5u);
    EXPECT_EQ(text.output.substr(text.output.size() - 5), "EOF\r\n");
    Result back = toscene(text.output);
    EXPECT_EQ(back.ok, 1);
    EXPECT_EQ(back.output.size() % 32, 0u);
  }

  // The checks that hold for any text: a first label of "ST:" or "EOF"
  // succeeds with whole records of known kinds or NULDATA, anything else
  // fails with no record; a scene made starts as it may.
  void checktext(const std::string& text) {
    Result scene = toscene(text);
    std::string first;
    for (char c : text) {
      if (c == '\r' || c == '\n' || c == 26 || first.size() == 3) break;
      if (static_cast<unsigned char>(c) >= 32) first += c;
    }
    bool accepted = first == "ST:" || first == "EOF";
    ASSERT_EQ(scene.ok, accepted) << visible(text.substr(0, 200));
    if (!accepted) {
      EXPECT_EQ(scene.output, "");
      return;
    }
    ASSERT_EQ(scene.output.size() % 32, 0u);
    for (size_t at = 0; at < scene.output.size(); at += 32) {
      int status = model3d::statusof(reinterpret_cast<const uint8_t*>(scene.output.data()) + at);
      EXPECT_TRUE(status == 0 || model3d::kindof(status) != nullptr) << status;
    }
    if (!scene.output.empty()) {
      Result again = totext(scene.output);
      bool header = model3d::statusof(reinterpret_cast<const uint8_t*>(scene.output.data())) == 1;
      EXPECT_EQ(again.ok, header);
    }
  }

  uint64_t random() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return state_ >> 33;
  }
  size_t below(size_t n) { return static_cast<size_t>(random() % n); }

  interchange::Options options_;
  uint64_t state_ = 12345;
};

TEST_F(SceneInProcess, RandomCutAndDamagedScenes) {
  std::string good = model3d::generatescene(99, 300);
  for (int i = 0; i < 1500; ++i) {
    options_.overrideBadFirst = below(4) == 0;
    std::string scene;
    switch (i % 3) {
      case 0:  // random bytes, often starting with a HEADER status
        scene.resize(below(400));
        for (char& c : scene) c = static_cast<char>(random());
        if (scene.size() >= 2 && below(2)) scene[0] = 1, scene[1] = 0;
        break;
      case 1:  // a good scene cut anywhere
        scene = good.substr(0, below(good.size() + 1));
        break;
      default:  // a good scene with damaged bytes
        scene = good.substr(0, 32 * (1 + below(40)));
        for (size_t n = below(20); n > 0; --n) scene[below(scene.size())] = static_cast<char>(random());
        break;
    }
    checkscene(scene);
    if (HasFatalFailure()) return;
  }
}

TEST_F(SceneInProcess, RandomCutAndDamagedTexts) {
  std::string good = totext(model3d::generatescene(7, 200)).output;
  ASSERT_FALSE(good.empty());
  static const char* const pieces[] = {
      "ST:", "EOF", "ST:3S0", "ST:3S", "ST:PT", "ST:LN", "ST:XY", "ST:3S7", "ST:VP", "ST:WN", "ST:OA", "VR:", "PT:",
      "L1:", "L5:", "H5:", "AL:", "AL: 0", "UN:", "NN:", "DS:", "RT:", "OG:", "GN:", " ", "  ", "-", "1e400", "nan",
      "-inf", "0x1p3", "9999999999999999999999", "1.5e8", "-32769", "65536", "\t", "\r", "\n", "\r\n", "\x1a", "\x7f",
      "\xff", "0", "1", "abcdefghijklmnopqrstuvwxyz", "{17}",
  };
  for (int i = 0; i < 1500; ++i) {
    std::string text;
    switch (i % 3) {
      case 0:  // lines made of the text's own pieces and noise
        if (below(4) != 0) text = below(2) ? "ST:" : "EOF";
        for (size_t n = below(60); n > 0; --n) {
          if (below(10) == 0) {
            text += static_cast<char>(random());
          } else if (below(15) == 0) {
            text += std::string(70 + below(60), static_cast<char>('0' + below(10)));
          } else {
            text += pieces[below(std::size(pieces))];
          }
        }
        break;
      case 1:  // a good text cut anywhere
        text = good.substr(0, below(good.size() + 1));
        break;
      default:  // a good text with damaged bytes
        text = good.substr(0, below(good.size()) + 1);
        for (size_t n = below(30); n > 0; --n) text[below(text.size())] = static_cast<char>(random());
        break;
    }
    checktext(text);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
