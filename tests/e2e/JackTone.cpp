// A JACK client that plays one steady sine tone on its output port "out" until it is stopped:
// tuner_jack_tone CLIENT_NAME FREQUENCY_HZ AMPLITUDE
#include <jack/jack.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// The state the sine is built from, shared between main and process. main fills it in completely
// before jack_activate, and from then on only process touches it, on JACK's own thread, so it
// needs no lock. It lives on main's stack, so the client has to be closed before main returns.
struct Tone
{
    jack_port_t* port = nullptr;
    double phase = 0.0;
    double phaseStep = 0.0;
    float amplitude = 0.0f;
};

std::atomic<bool> stopRequested { false };

// Only sets a flag, as a signal handler may do very little; main polls it every 20 ms and does the
// shutdown itself.
void requestStop (int) { stopRequested = true; }

int process (jack_nframes_t frames, void* arg)
{
    auto& tone = *static_cast<Tone*> (arg);
    auto* out = static_cast<jack_default_audio_sample_t*> (jack_port_get_buffer (tone.port, frames));
    const auto twoPi = 2.0 * std::acos (-1.0);

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        out[i] = tone.amplitude * (float) std::sin (tone.phase);
        // The phase carries over from block to block, so the wave has no jump at block borders,
        // and wrapping at a full turn keeps its precision over a long run.
        tone.phase = std::fmod (tone.phase + tone.phaseStep, twoPi);
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s CLIENT_NAME FREQUENCY_HZ AMPLITUDE\n", argv[0]);
        return 2;
    }

    const auto frequency = std::atof (argv[2]);
    Tone tone;
    tone.amplitude = (float) std::atof (argv[3]);

    jack_status_t status {};
    auto* client = jack_client_open (argv[1], JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "cannot open a JACK client (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    // The rate is known only once the client is open. 440 Hz at 48000 samples per second gives
    // about 0.0576 radians per sample.
    tone.phaseStep = 2.0 * std::acos (-1.0) * frequency / (double) jack_get_sample_rate (client);
    tone.port = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);

    // The callback has to be set before activation, and the short circuit keeps that order.
    if (tone.port == nullptr || jack_set_process_callback (client, process, &tone) != 0 || jack_activate (client) != 0)
    {
        std::fprintf (stderr, "cannot start the JACK client\n");
        jack_client_close (client);
        return 1;
    }

    std::signal (SIGTERM, requestStop);
    std::signal (SIGINT, requestStop);

    while (! stopRequested)
        usleep (20000);

    jack_deactivate (client);
    jack_client_close (client);
    return 0;
}
