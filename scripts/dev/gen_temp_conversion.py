#!/usr/bin/env python3
"""Writes assets/tempConversion.json, the set-point tables between Celsius and Fahrenheit.

Rule (exact rational arithmetic, no floating-point drift):
  "toF": a key every 0.5 degC from "15.0" to "35.0"; the value is C * 9/5 + 32 rounded to the
         nearest whole degF, an exact half going up (17.5 degC = 63.5 degF -> 64).
  "toC": a key every whole degF from "59.0" to "95.0"; the value is (F - 32) * 5/9 rounded to
         the nearest 0.5 degC (no exact ties occur on this range).
Keys are written with one decimal. Run from anywhere; the output is committed, the build does
not run this script.
"""
import json
import math
from fractions import Fraction
from pathlib import Path


def round_half_up(x: Fraction) -> int:
    return math.floor(x + Fraction(1, 2))


def main() -> None:
    to_f = {}
    for half in range(30, 71):  # 15.0 .. 35.0 in halves
        celsius = Fraction(half, 2)
        to_f[f"{float(celsius):.1f}"] = round_half_up(celsius * Fraction(9, 5) + 32)
    to_c = {}
    for fahrenheit in range(59, 96):
        halves = round_half_up((fahrenheit - 32) * Fraction(5, 9) * 2)
        to_c[f"{fahrenheit:.1f}"] = halves / 2
    out = Path(__file__).resolve().parents[2] / "assets" / "tempConversion.json"
    out.write_text(json.dumps({"toF": to_f, "toC": to_c}, indent=2) + "\n", encoding="utf-8")
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
