#pragma once

// JUCE's JPEG reader names jpeglib's `boolean` inside its own namespace. Under MinGW, Windows'
// rpcndr.h has already declared a global `boolean` (unsigned char) by then, so jpeglib's jconfig.h
// declares none there; this one, of the same type, takes its place.
namespace juce::jpeglibNamespace
{
typedef unsigned char boolean;
}
