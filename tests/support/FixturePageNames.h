#pragma once

#include <QStringList>

// The names the page watcher records from the saved pages, worked out by hand
// from the pages and the rules (see the notes beside each name).
inline const QStringList kBingNames = {
    "live.com",                // http://schemas.live.com/ (one label goes)
    "msn.com",                 // http://br.msn.com/
    "bing.com",                // text: wreply=http:%2F%2Fbr.bing.com%2F... (escaped: no scheme
                               // removed, then one label goes)
    "overture.com",            // http://rc12.overture.com/
    "mundi.com",               // text: <cite>www.mundi.com.br</cite>, cut after ".com"
    "microsofttranslator.com", // http://www.microsofttranslator.com/
    "abcfc.com",               // text: a=http%3a%2f%2fwww.abcfc.com.br%2f (the address line
                               // http://www.abcfc.com.br/ itself ends in "com.br")
    "bingj.com",               // http://cc.bingj.com/
    "go.com",                  // http://abc.go.com/
    "abcdasaude.com",          // text, like abcfc.com
    "microsoft.com",           // http://go.microsoft.com/
};

inline const QStringList kMashableNames = {
    "google.com",                // text: href='https://plus.google.com/ ("://" goes)
    "mashable.com",              // http://feeds.mashable.com/
    "facebook.com",              // text: content="https://www.facebook.com/
    "outbrain.com",              // http://widgets.outbrain.com/
    "httpstwitter.com",          // text: href='https://twitter.com/ ("://" goes, no label left
                                 // to remove)
    "wrightsmedia.com",          // http://www.wrightsmedia.com/
    "theresumator.com",          // http://mashable.theresumator.com/
    "apple.com",                 // text: href="https://itunes.apple.com/
    "googlesyndication.com",     // http://pagead2.googlesyndication.com/
    "http%3A%2F%2Fmashable.com", // text: url=http%3A%2F%2Fmashable.com%2F2010...
    "livefyre.com",              // text: data-root="zor.livefyre.com"
    "pinterest.com",             // http://pinterest.com/
    "youtube.com",               // http://www.youtube.com/
    "stumbleupon.com",           // http://www.stumbleupon.com/
    "linkedin.com",              // http://www.linkedin.com/
    "scorecardresearch.com",     // http://b.scorecardresearch.com/
};
