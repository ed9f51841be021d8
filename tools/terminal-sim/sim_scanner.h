#pragma once

#include <QTimer>

#include <chrono>
#include <random>

class TerminalSimulator;

// Someone at the door every so often, for demos: a known person scans by face, fingerprint or
// card, about one scan in ten is rejected, and now and then a face the terminal does not know
// tries its luck.
class SimScanner {
public:
    SimScanner(TerminalSimulator& terminal, std::chrono::milliseconds every);

    // One scan now.
    void scan();

private:
    TerminalSimulator& _terminal;
    QTimer _timer;
    std::mt19937 _random{std::random_device{}()};
};
