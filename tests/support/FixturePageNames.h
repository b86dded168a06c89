#pragma once

#include <QStringList>

// The .com and .net names a person sees in the saved pages, worked out by hand
// from the pages: every host name with either ending, in registrable form, in
// the order of first appearance, each once (in the letter case it first has).

// The saved real pages (shared fixtures). The .com.br results (mundi, abcfc,
// abcdasaude) and the .org hosts are no .com or .net names.
inline const QStringList kBingNames = {
    "live.com",                // http://schemas.live.com/ (an xmlns attribute)
    "bing.com",                // curUrl="http:\/\/br.bing.com\/search" (script text)
    "msn.com",                 // http://br.msn.com/
    "overture.com",            // http://rc12.overture.com/
    "microsofttranslator.com", // http://www.microsofttranslator.com/
    "bingj.com",               // http://cc.bingj.com/cache.aspx
    "ABC.com",                 // result title <strong>ABC</strong>.com (read as shown)
    "go.com",                  // http://abc.go.com/
    "microsoft.com",           // http://go.microsoft.com/fwlink
};

inline const QStringList kMashableNames = {
    "mshcdn.com",            // http://rack.3.mshcdn.com/
    "google.com",            // https://plus.google.com/
    "mashable.com",          // http://feeds.mashable.com/
    "facebook.com",          // content="https://www.facebook.com/
    "optimizely.com",        // src='//cdn.optimizely.com/
    "outbrain.com",          // http://widgets.outbrain.com/
    "twitter.com",           // href='https://twitter.com/
    "wrightsmedia.com",      // http://www.wrightsmedia.com/
    "theresumator.com",      // http://mashable.theresumator.com/
    "apple.com",             // https://itunes.apple.com/
    "googlesyndication.com", // http://pagead2.googlesyndication.com/
    "Bing.com",              // text: "a counter to Bing.com's daily photo"
    "livefyre.com",          // data-root="zor.livefyre.com"
    "parsely.com",           // loadScriptAsync("//static.parsely.com/
    "pinterest.com",         // http://pinterest.com/
    "youtube.com",           // http://www.youtube.com/
    "stumbleupon.com",       // http://www.stumbleupon.com/
    "linkedin.com",          // http://www.linkedin.com/
    "codeandtheory.com",     // href="http://www.codeandtheory.com"
    "scorecardresearch.com", // http://b.scorecardresearch.com/
};

// The current pages of tests/data/pages, written for these tests.
inline const QStringList kNewsArticleNames = {
    "harbordailynews.com", // canonical link, subdomains, mailto:, e-mail, escaped share address
    "fastpixel.net",       // script src https://cdn.fastpixel.net/
    "photowirehub.net",    // img src https://images.photowirehub.net/
    "freshbakery.net",     // text after a line feed, followed by a comma
    "millstonegrain.com",  // href="https://millstonegrain.com" (no slash)
    "crustandcrumb.com",   // text
    "OvenExpress.com",     // text, capitals kept
    "catfoodplus.com",     // e-mail info@catfoodplus.com&nbsp;
    "georgetown.net",      // text holding the letters "org"
    "pixelforge.com",      // text holding the letters "org"
    "sharebuttonly.com",   // https://social.sharebuttonly.com/share
    "chirpline.com",       // href='https://www.chirpline.com/intent/post?...'
    "adgridexchange.net",  // iframe src
};

inline const QStringList kSearchResultNames = {
    "kettlebrewco.com",   // redirect RU=https%3a%2f%2fwww.kettlebrewco.com%2f...
    "campfirecooks.net",  // redirect to shop.campfirecooks.net, e-mail help@
    "reviewroost.com",    // redirect, display address
    "TeaTimeGoods.com",   // snippet text (KettleBrewCo.com there is seen already)
    "organicpantry.com",  // blog.organicpantry.com: "org" inside a .com name
    "homegoodsdepot.com", // the ad's redirect
};

inline const QStringList kShopNames = {
    "shopassets.net",    // preconnect https://cdn.shopassets.net (no slash)
    "catfoodplus.com",   // links, e-mail, escaped partner address, "catfoodplus.com:443"
    "checkoutfast.com",  // data-endpoint='https://api.checkoutfast.com/v2/cart'
    "paysafely.com",     // https://www.paysafely.com/buyer-protection
    "whiskerweekly.com", // text: whiskerweekly.com's review
    "PurrfectMeals.NET", // text after a line feed, ends a sentence
    "parcelrunner.com",  // https://track.parcelrunner.com/, (or https://parcelrunner.com/track)
    "instapix.com",      // footer link
    "facetome.com",      // footer link
    "affiliatehub.net",  // https://go.affiliatehub.net/click
    "storemaker.com",    // https://www.storemaker.com/?utm_source=catfoodplus.com&...
};

// Small pages of tests/data/pages/traps, one per way a page can hide a name or
// show junk that looks like one.
inline const QStringList kScriptAndStyleNames = {
    "trailassets.net", // style: url(https://img.trailassets.net/bg.png)
    "real-site.com",   // script string "https://real-site.com/start"
    "pixelbarn.net",   // script string '//static.pixelbarn.net/app.js'
    "jsonescape.com",  // script string "https:\/\/jsonescape.com\/x"
    "uniescape.net",   // script string "https:\u002F\u002Funiescape.net/y"
    "shopmail.com",    // script string "orders@shopmail.com"
    "brand.com",       // ld+json "url":"https:\/\/brand.com"
    "socialnest.com",  // ld+json sameAs
    "brandshop.net",   // ld+json text: all of a data block counts
    "clicktrack.com",  // onclick address
    "trailmaker.com",  // text
    "styleimg.com",    // style attribute url('//styleimg.com/a.png')
    "writtenlink.net", // document.write('<a href="http:\/\/writtenlink.net\/">')
    // never: e.net t.com a.com this.net dataset.net amount.net price.com
    // q.net x.net n.com x.com w.net (property accesses, selectors, a compared
    // string, a javascript: link)
};

inline const QStringList kInvisibleCharacterNames = {
    "brightcargo.com", // bright&shy;cargo.com
    "blueharbor.net",  // &#173;
    "greenfield.com",  // &#x200B;
    "silverline.com",  // raw soft hyphens (UTF-8 bytes)
    "goldcrest.net",   // raw zero-width space
    "redwood.com",     // &zwj;
    "oakridge.net",    // &zwnj;
    "pinehill.com",    // &#8288; (word joiner)
    "longboat.com",    // <wbr>
};

inline const QStringList kEscapedDotNames = {
    "dotted.com",  // &#46;
    "hexdot.net",  // &#x2E;
    "named.com",   // &period;
    "wide.com",    // every character a reference
    "attrdot.net", // href="https://attrdot&#46;net/"
    "slashes.com", // https&#58;&#47;&#47;slashes.com/
    // never: fake,com fake,net (&#44; &comma; are commas)
};

inline const QStringList kSplitNames = {
    "brightcargo.com", // <b>bright</b>cargo.com
    "blueharbor.net",  // blue<span>harbor</span>.net
    "FreshMint.com",   // <a>Fresh</a><em>Mint</em>.com
    "Loud.com",        // <strong>Loud</strong>.com
    "word.com",        // <div>left</div><div>word.com</div>: blocks separate
    "piece.com",       // lone<div>piece.com</div>
    "second.net",      // list items separate
    "table.com",       // table cells separate
    "after.com",       // before<br>after.com
};

inline const QStringList kUtf8PunctuationNames = {
    "curlyquote.com", // “curlyquote.com”
    "single.net",     // ‘single.net’
    "ellipsis.com",   // ellipsis.com…
    "nbsp.com",       // nbsp.com&nbsp;
    "rawnbsp.net",    // a raw no-break space after it
    "chinatext.com",  // 访问chinatext.com。
    "japantext.net",  // はjapantext.netです、
    "fullwidth.com",  // fullwidth.com）
    "guillemet.com",  // «guillemet.com»
    "dashname.net",   // dashname.net—next
};

inline const QStringList kWindows1252Names = {
    "quoted.com",      // 0x93 quoted.com 0x94 (curly quotes)
    "ellipsis.net",    // 0x85 (ellipsis) after it
    "xn--caf-dma.com", // caf 0xE9 .com: café.com
    "single.com",      // 0x91 single.com 0x92
};

inline const QStringList kUnderscoreLabelNames = {
    "mailrelay.net",  // include:_spf.mailrelay.net
    "policyhost.com", // _dmarc.policyhost.com
    "signedmail.com", // s1._domainkey.signedmail.com
    // never: my_site.com
};

inline const QStringList kUnicodeNames = {
    "xn--bcher-kva.com",       // bücher.com (Bücher.com again: the same name)
    "xn--cole-9oa.net",        // ÉCOLE.net
    "xn--fsqu00a.com",         // 例子.com
    "xn--mnchen-shop-thb.net", // münchen-shop.net
};
