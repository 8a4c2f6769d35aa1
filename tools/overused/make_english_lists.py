#!/usr/bin/env python3
"""Writes the English word-group resources of the overused-words tool.

The groups below are a small hand-made list (written for this program, no outside source):
inflected forms of common verbs, nouns and adjectives, and common homophones. Each group is
one line of comma-separated words; the output front-codes every word against the word before
it (across line ends): a byte 14..31 stands for the first 1..18 characters of that word.

    tools/overused/make_english_lists.py resources/TXT
"""
import os
import sys

INFLECTED = """
ask,asks,asked,asking
be,am,is,are,was,were,been,being
begin,begins,began,begun,beginning
believe,believes,believed,believing
bring,brings,brought,bringing
build,builds,built,building
buy,buys,bought,buying
call,calls,called,calling
change,changes,changed,changing
choose,chooses,chose,chosen,choosing
close,closes,closed,closing
come,comes,came,coming
consider,considers,considered,considering
continue,continues,continued,continuing
create,creates,created,creating
do,does,did,done,doing
feel,feels,felt,feeling
find,finds,found,finding
follow,follows,followed,following
get,gets,got,gotten,getting
give,gives,gave,given,giving
go,goes,went,gone,going
good,better,best
great,greater,greatest
happen,happens,happened,happening
have,has,had,having
hear,hears,heard,hearing
help,helps,helped,helping
hold,holds,held,holding
keep,keeps,kept,keeping
know,knows,knew,known,knowing
large,larger,largest
lead,leads,led,leading
learn,learns,learned,learnt,learning
leave,leaves,left,leaving
let,lets,letting
like,likes,liked,liking
live,lives,lived,living
look,looks,looked,looking
make,makes,made,making
mean,means,meant,meaning
meet,meets,met,meeting
move,moves,moved,moving
need,needs,needed,needing
offer,offers,offered,offering
open,opens,opened,opening
pay,pays,paid,paying
play,plays,played,playing
provide,provides,provided,providing
put,puts,putting
read,reads,reading
remember,remembers,remembered,remembering
run,runs,ran,running
say,says,said,saying
see,sees,saw,seen,seeing
seem,seems,seemed,seeming
send,sends,sent,sending
show,shows,showed,shown,showing
small,smaller,smallest
speak,speaks,spoke,spoken,speaking
stand,stands,stood,standing
start,starts,started,starting
stay,stays,stayed,staying
take,takes,took,taken,taking
talk,talks,talked,talking
tell,tells,told,telling
think,thinks,thought,thinking
try,tries,tried,trying
turn,turns,turned,turning
understand,understands,understood,understanding
use,uses,used,using
want,wants,wanted,wanting
watch,watches,watched,watching
work,works,worked,working
write,writes,wrote,written,writing
child,children
day,days
man,men
thing,things
time,times
way,ways
woman,women
word,words
year,years
"""

HOMOPHONES = """
accept,except
affect,effect
allowed,aloud
allusion,illusion
altar,alter
ate,eight
bare,bear
brake,break
buy,by,bye
cell,sell
cite,sight,site
complement,compliment
council,counsel
dear,deer
desert,dessert
flour,flower
for,four
hear,here
hole,whole
hour,our
its,it's
knew,new
know,no
knight,night
made,maid
mail,male
meat,meet
pair,pear
passed,past
peace,piece
plain,plane
principal,principle
rain,reign
right,write
road,rode
sea,see
stationary,stationery
tail,tale
than,then
their,there,they're
threw,through
to,too,two
waist,waste
weak,week
weather,whether
which,witch
who's,whose
wood,would
your,you're
"""


def front_code(text):
    lines = [l for l in text.strip().splitlines() if l]
    out = []
    previous = ""
    for line in lines:
        items = []
        for word in line.split(","):
            shared = 0
            limit = min(len(word), len(previous), 18)
            while shared < limit and word[shared] == previous[shared]:
                shared += 1
            items.append(chr(shared + 13) + word[shared:] if shared > 1 else word)
            previous = word
        out.append(",".join(items))
    return "\r".join(out) + "\r"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/TXT"
    os.makedirs(folder, exist_ok=True)
    for name, text in (("INFLECTEDFORMS_9.txt", INFLECTED), ("HOMOPHONES_9.txt", HOMOPHONES)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(front_code(text).encode("cp1252"))


if __name__ == "__main__":
    main()
