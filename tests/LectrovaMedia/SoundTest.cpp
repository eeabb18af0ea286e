/*
 * Checks the mixer, the queue and the incoming tap without any sound device, by pushing known
 * samples and reading back counts and values. Stored sound is counted at 48 kHz and pushed as
 * floats around -1 to 1, whereas the chunks hold floats on the 16-bit scale, so expected values
 * carry a factor of 32767 and the mixer's gain of 0.9. A mixer has to be made active before it
 * accepts pushes.
 */
#include "LectrovaMedia/Sound/IncomingSoundTap.h"
#include "LectrovaMedia/Sound/SoundMixer.h"
#include "LectrovaMedia/Sound/SoundQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace lectrova;

namespace {

// A chunk of C channels that owns its samples.
struct Chunk {
    // The chunk points into storage through pointers, so neither vector may be resized afterwards,
    // and a copy of this struct would still refer to the original's samples.
    Chunk(int frames, int channels, float value = 0)
        : storage(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), value))
    {
        for (auto& channel : storage) {
            pointers.push_back(channel.data());
        }
        chunk = AudioChunk { frames, channels, pointers.data() };
    }
    std::vector<std::vector<float>> storage;
    std::vector<float*> pointers;
    AudioChunk chunk;
};

// Pushes 0, 1, 2, … (scaled to stay within -1 … 1) so that mixed values reveal which ring slots were used.
void pushRamp(SoundMixer& mixer, int count)
{
    std::vector<float> ramp(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ramp[static_cast<size_t>(i)] = static_cast<float>(i) / 100000.0F;
    }
    mixer.pushSamples(ramp.data(), count);
}

// Undoes the ramp's scale and the mixer's gain: slot 3 holds 0.00003, comes out as about 0.885 and
// rounds back to 3. This works only if the chunk was silent before mixing.
int slotOf(float mixed)
{
    return static_cast<int>(std::lround(mixed / (32767.0 * 0.9) * 100000.0));
}

// need is how many 48 kHz samples one chunk uses up; firstOffsets are the ring slots that its
// first frames must come from.
struct RateCase {
    int rate;
    int frames;
    int need;
    std::vector<int> firstOffsets;
};

TEST(SoundMixer, ChunkRatesConsumeTheRightRingSlots)
{
    // Frame i reads slot i · 48000 / rate, rounded down: at 32000 the step is 1.5, giving 0, 1, 3,
    // 4, 6. At 44100 the 441 frames use up 481 slots, one more than the plain ratio gives.
    const RateCase cases[] = {
        { 48000, 480, 480, { 0, 1, 2, 3 } },
        { 16000, 160, 480, { 0, 3, 6, 9 } },
        { 32000, 320, 480, { 0, 1, 3, 4, 6 } },
        { 44100, 441, 481, { 0, 1, 2 } },
    };
    for (const RateCase& c : cases) {
        SoundMixer mixer;
        mixer.setActive(true);
        mixer.audioProcessingInitialize(c.rate, 1);
        pushRamp(mixer, 1000);
        Chunk chunk(c.frames, 2);
        mixer.audioProcessingProcess(chunk.chunk);
        EXPECT_EQ(mixer.stored(), 1000 - c.need) << c.rate;
        for (size_t i = 0; i < c.firstOffsets.size(); ++i) {
            EXPECT_EQ(slotOf(chunk.storage[0][i]), c.firstOffsets[i]) << c.rate << " frame " << i;
            EXPECT_EQ(chunk.storage[1][i], chunk.storage[0][i]); // every channel gets the same sound
        }
    }
}

TEST(SoundMixer, BacklogIsCutOnlyBeyondAQuarterSecond)
{
    // With 12480 stored, 12000 remain after the chunk's 480, exactly a quarter second, so nothing
    // is cut. With 13000 the backlog is first cut to the newest 2880, so reading starts at slot
    // 10120 and 2400 remain.
    for (const auto& [stored, expectedStart, expectedLeft] :
        { std::tuple { 13000, 13000 - 2880, 2400 }, std::tuple { 12480, 0, 12000 } }) {
        SoundMixer mixer;
        mixer.setActive(true);
        pushRamp(mixer, stored);
        Chunk chunk(480, 1);
        mixer.audioProcessingProcess(chunk.chunk);
        EXPECT_EQ(slotOf(chunk.storage[0][0]), expectedStart) << stored;
        EXPECT_EQ(mixer.stored(), expectedLeft) << stored;
    }
}

TEST(SoundMixer, TooLittleStoredGoesOutUnmixedButMutedAndRecorded)
{
    SoundMixer mixer;
    auto queue = std::make_shared<SoundQueue>();
    mixer.setRecordingQueue(queue);
    mixer.setActive(true);
    mixer.setMicMuted(true);
    // One sample short of what the chunk needs: the ring must stay untouched, while muting still
    // zeroes the microphone's 1000.0 and the recording queue still gets all 480 frames.
    pushRamp(mixer, 479);
    Chunk chunk(480, 1, 1000.0F);
    mixer.audioProcessingProcess(chunk.chunk);
    EXPECT_EQ(mixer.stored(), 479);
    EXPECT_TRUE(std::all_of(chunk.storage[0].begin(), chunk.storage[0].end(), [](float x) { return x == 0.0F; }));
    EXPECT_EQ(queue->stored(), 480);
}

TEST(SoundMixer, MixedSamplesClampAndInactiveIgnoresPushes)
{
    SoundMixer mixer;
    std::vector<float> ones(480, 1.0F);
    mixer.pushSamples(ones.data(), 480);
    EXPECT_EQ(mixer.stored(), 0); // inactive
    mixer.setActive(true);
    mixer.pushSamples(ones.data(), 480);
    Chunk chunk(480, 1);
    chunk.storage[0][0] = 0.0F;
    chunk.storage[0][1] = 30000.0F;
    chunk.storage[0][2] = -65000.0F;
    // Each frame gains 1.0 · 32767 · 0.9 = 29490.3. The second would reach 59490.3 and is held at
    // 32767; the third would be -35509.7 and is held at -32768.
    mixer.audioProcessingProcess(chunk.chunk);
    EXPECT_NEAR(chunk.storage[0][0], 29490.3F, 0.01F);
    EXPECT_EQ(chunk.storage[0][1], 32767.0F);
    EXPECT_EQ(chunk.storage[0][2], -32768.0F); // -65000 + 29490.3 clamps
}

TEST(SoundMixer, PushesConvertChannelsAndRates)
{
    SoundMixer mixer;
    mixer.setActive(true);
    std::vector<float> interleaved(2048);
    for (int i = 0; i < 1024; ++i) {
        interleaved[2 * static_cast<size_t>(i)] = 0.2F;
        interleaved[2 * static_cast<size_t>(i) + 1] = 0.4F;
    }
    SampleBufferView view;
    view.frames = 1024;
    view.bufferCount = 1;
    view.buffers[0] = interleaved.data();
    view.channelsInFirst = 2;
    mixer.push(view);
    EXPECT_EQ(mixer.stored(), 1024);

    std::vector<float> left(1024, 0.2F);
    std::vector<float> right(1024, 0.4F);
    SampleBufferView planar;
    planar.frames = 1024;
    planar.bufferCount = 2;
    planar.buffers[0] = left.data();
    planar.buffers[1] = right.data();
    mixer.push(planar);
    EXPECT_EQ(mixer.stored(), 2048);
    Chunk chunk(480, 1);
    mixer.audioProcessingProcess(chunk.chunk);
    // The oldest samples are read first, so this value comes from the interleaved push: 0.2 and
    // 0.4 average to 0.3.
    EXPECT_NEAR(chunk.storage[0][0], 0.3F * 32767.0F * 0.9F, 0.05F);

    SoundMixer rates;
    rates.setActive(true);
    rates.push(left.data(), right.data(), 1, 1024, 44100);
    // 1024 · 48000 / 44100 is 1114.56, rounded down.
    EXPECT_EQ(rates.stored(), 1114);
    rates.push(left.data(), nullptr, 1, 512, 48000);
    EXPECT_EQ(rates.stored(), 1114 + 512);
    // A push with no frames or with a rate of zero must store nothing.
    rates.push(left.data(), nullptr, 1, 0, 48000);
    rates.push(left.data(), nullptr, 1, 10, 0);
    EXPECT_EQ(rates.stored(), 1114 + 512);
}

TEST(SoundMixer, RingKeepsOnlyTheNewestTwoSecondsAndSwitchingEmptiesIt)
{
    SoundMixer mixer;
    mixer.setActive(true);
    std::vector<float> samples(100000);
    std::iota(samples.begin(), samples.end(), 0.0F);
    mixer.pushSamples(samples.data(), 100000);
    EXPECT_EQ(mixer.stored(), 96000);
    EXPECT_EQ(mixer.writeAt(), 100000 % 96000);
    // Setting the mixer active again empties the ring even though it was active already.
    mixer.setActive(true);
    EXPECT_EQ(mixer.stored(), 0);
    EXPECT_EQ(mixer.writeAt(), 0);
}

TEST(SoundQueue, PrimesAt50msAndUnprimesWhenDry)
{
    SoundQueue queue;
    Chunk thousand(1000, 1, 16384.0F);
    queue.push(thousand.chunk, 48000);
    std::vector<float> out(960, 0.0F);
    EXPECT_EQ(queue.take(out), 0);
    EXPECT_FALSE(queue.primed());
    // Brings the total to exactly 2400 samples, 50 ms at 48 kHz, which is enough to prime. The
    // 1000 before it were not, and take left them stored.
    Chunk more(1400, 1, 16384.0F);
    queue.push(more.chunk, 48000);
    EXPECT_EQ(queue.take(out), 960);
    EXPECT_FLOAT_EQ(out[0], 0.5F);
    EXPECT_TRUE(queue.primed());
    queue.take(out); // 480 left after this
    std::vector<float> big(960, 0.0F);
    // A take that runs dry still delivers what was left, and only then does the queue unprime.
    EXPECT_EQ(queue.take(big), 480);
    EXPECT_FALSE(queue.primed());
    Chunk few(500, 1);
    queue.push(few.chunk, 48000);
    EXPECT_EQ(queue.take(big), 0); // must prime again
}

TEST(SoundQueue, ConvertsRateAndKeepsOneSecond)
{
    SoundQueue queue;
    Chunk tenMs(441, 2);
    // 441 frames at 44100 Hz last 10 ms, which is 480 samples at 48 kHz; the two channels do not
    // double the count.
    queue.push(tenMs.chunk, 44100);
    EXPECT_EQ(queue.stored(), 480);
    Chunk none(0, 1);
    queue.push(none.chunk, 48000);
    queue.push(tenMs.chunk, 0);
    EXPECT_EQ(queue.stored(), 480);
    Chunk lots(60000, 1);
    queue.push(lots.chunk, 48000);
    EXPECT_EQ(queue.stored(), 48000);
    queue.clear();
    EXPECT_EQ(queue.stored(), 0);
}

TEST(IncomingSoundTap, CopiesIntoTargetWithoutChangingTheChunk)
{
    IncomingSoundTap tap;
    Chunk chunk(160, 1, 100.0F);
    tap.audioProcessingProcess(chunk.chunk); // no target: nothing happens
    auto queue = std::make_shared<SoundQueue>();
    tap.setTarget(queue);
    // The tap is told the rate before it copies, so 160 frames at 16000 Hz arrive as 480 samples.
    tap.audioProcessingInitialize(16000, 1);
    tap.audioProcessingProcess(chunk.chunk);
    EXPECT_EQ(queue->stored(), 480);
    EXPECT_EQ(chunk.storage[0][0], 100.0F);
    // Clearing the target stops the copying, so the count below stays at 480.
    tap.setTarget(nullptr);
    tap.audioProcessingProcess(chunk.chunk);
    EXPECT_EQ(queue->stored(), 480);
}

} // namespace
