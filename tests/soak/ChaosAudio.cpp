/*
 * Produces one channel of random test audio as a chain of segments, with bad samples written over
 * some blocks. fill() renders up to the end of the current segment, starts another when it runs
 * out, and hands the finished block once to spoil(). Oscillator state and the remaining segment
 * length carry over between calls, so a segment continues across block edges. Every choice comes
 * from a generator the caller owns, which must outlive the object; an added draw shifts all later
 * ones.
 */
#include "ChaosAudio.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int maxVoices = 4;
constexpr int maxHarmonics = 8;

// Equal temperament from the octave ratio, A4 = 440 Hz.
double frequencyOf (int midiNote)
{
    return 440.0 * std::exp2 ((midiNote - 69) / 12.0);
}
} // namespace

ChaosAudio::ChaosAudio (juce::Random& randomToUse, double rate)
    : random (randomToUse), sampleRate (rate)
{
    // Four voices of at most eight harmonics make 32, so push_back never has to reallocate.
    partials.reserve (maxVoices * maxHarmonics);
    startSegment();
}

void ChaosAudio::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;
    startSegment();
}

void ChaosAudio::startSegment()
{
    // 0.05 to 2.55 s, so at 48 kHz 2400 to about 122400 samples.
    samplesLeft = (std::int64_t) (sampleRate * (0.05 + 2.5 * random.nextDouble()));

    // From well below the silence gate to full scale.
    level = (float) std::pow (10.0, -4.5 * random.nextDouble());

    const auto pick = random.nextInt (10);
    kind = pick < 6 ? Kind::chord : pick < 8 ? Kind::noise : pick < 9 ? Kind::silence : Kind::subnormalHiss;

    partials.clear();
    if (kind != Kind::chord)
        return;

    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;

    for (int voice = 1 + random.nextInt (maxVoices); voice > 0; --voice)
    {
        // Some fundamentals land above the range that is read, some below the bass band.
        const auto fundamental = frequencyOf (16 + random.nextInt (90)) * std::exp2 ((random.nextDouble() - 0.5) / 12.0);

        // The limit is drawn afresh for each k, so harmonic 2 is allowed 7 times in 8, and 3 after
        // that 6 times in 8.
        for (int k = 1; k <= 1 + random.nextInt (maxHarmonics); ++k)
        {
            const auto frequency = k * fundamental;
            if (frequency >= 0.45 * sampleRate)
                break;

            const auto step = twoPi * frequency / sampleRate;
            const auto phase = twoPi * random.nextDouble();
            partials.push_back ({ std::cos (phase), std::sin (phase), std::cos (step), std::sin (step), level / k });
        }
    }
}

void ChaosAudio::fill (float* samples, int count)
{
    int done = 0;

    while (done < count)
    {
        if (samplesLeft <= 0)
            startSegment();

        // With 3000 samples left and a count of 8192, this pass renders 3000 and the next starts a
        // new segment for the remaining 5192.
        const auto chunk = (int) std::min<std::int64_t> (count - done, samplesLeft);
        render (samples + done, chunk);
        done += chunk;
        samplesLeft -= chunk;
    }

    spoil (samples, count);
}

void ChaosAudio::render (float* samples, int count)
{
    switch (kind)
    {
        case Kind::chord:
            for (int i = 0; i < count; ++i)
            {
                double value = 0.0;
                for (auto& p : partials)
                {
                    // Multiplies the complex state by the step. The next line still needs the old
                    // p.re, hence the temporary.
                    const auto re = p.re * p.stepRe - p.im * p.stepIm;
                    p.im = p.re * p.stepIm + p.im * p.stepRe;
                    p.re = re;
                    value += p.amplitude * p.im;
                }
                samples[i] = (float) value;
            }

            // The rotations drift off the unit circle without this.
            for (auto& p : partials)
            {
                const auto length = std::hypot (p.re, p.im);
                p.re /= length;
                p.im /= length;
            }
            return;

        case Kind::noise:
            for (int i = 0; i < count; ++i)
                samples[i] = level * (2.0f * random.nextFloat() - 1.0f);
            return;

        case Kind::silence:
            std::fill (samples, samples + count, 0.0f);
            return;

        case Kind::subnormalHiss:
            // At most 2^20 times the smallest sub-normal; normal floats begin at 2^23 times it.
            for (int i = 0; i < count; ++i)
                samples[i] = (random.nextBool() ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min()
                             * (float) (1 + random.nextInt (1 << 20));
            return;
    }
}

void ChaosAudio::spoil (float* samples, int count)
{
    // Testing count first keeps nextInt from being given a range of 0.
    if (count == 0 || random.nextInt (12) != 0)
        return;

    const auto which = random.nextInt (4);

    // Mostly a few scattered samples, sometimes a run of them.
    const auto run = random.nextInt (8) == 0;
    const auto length = 1 + random.nextInt (std::min (count, run ? 512 : 6));
    const auto runStart = random.nextInt (count - length + 1);

    // Scattered positions may repeat, so the counters tell injections, not distinct samples.
    for (int n = 0; n < length; ++n)
        samples[run ? runStart + n : random.nextInt (count)] = spoiltSample (which);
}

float ChaosAudio::spoiltSample (int which)
{
    const auto sign = random.nextBool() ? 1.0f : -1.0f;

    switch (which)
    {
        case 0:
            ++injected.notANumber;
            return std::numeric_limits<float>::quiet_NaN();

        case 1:
            ++injected.infinite;
            return sign * std::numeric_limits<float>::infinity();

        case 2:
            ++injected.subnormal;
            return sign * std::numeric_limits<float>::denorm_min() * (float) (1 + random.nextInt (1 << 22));

        default:
            ++injected.hugeFinite;
            // The magnitude is at least about 3.4e35: finite, yet its square overflows a float.
            return sign * std::numeric_limits<float>::max() / (float) (1 + random.nextInt (1000));
    }
}
