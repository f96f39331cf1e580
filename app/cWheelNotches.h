// cWheelNotches: wheel movement added up into whole notches.
//
// A plain wheel reports 120 units a notch; a high-resolution wheel or a touchpad reports
// small parts of one. Add returns the whole notches completed (positive away from the user)
// and keeps the rest for the next call; turning back first uses up what is kept.
#pragma once

class cWheelNotches {
  public:
    static constexpr int kUnitsPerNotch = 120;

    int Add(int Units) {
        m_rest += Units;
        const int notches = m_rest / kUnitsPerNotch; // truncates toward zero
        m_rest -= notches * kUnitsPerNotch;
        return notches;
    }
    void Reset() { m_rest = 0; }

  private:
    int m_rest = 0;
};
