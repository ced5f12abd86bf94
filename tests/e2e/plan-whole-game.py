#!/usr/bin/env python3
# Plans the whole game that tests/e2e/whole-game.sh plays: it follows the game's draws from the
# C library's rand() (glibc) for a --seed, answers as the script does (no to every offer, "Run"
# in a chase, the Bronx visits as planned), trades by a simple rule, and prints the steps; in the
# middle the game is quit and taken up again, which changes nothing of the draws.
# Not run by the tests; run it when the game's draws change:
#   plan-whole-game.py           seeds with a chase, news, no bust and a positive end
#   plan-whole-game.py SEED      that seed's steps, for whole-game.steps
import ctypes, sys
libc=ctypes.CDLL("libc.so.6")
R=lambda: libc.rand()
BASES=[(1000,3500),(15000,15000),(10,50),(1000,2500),(5000,9000),(300,600),(600,750),(70,180)]
ROWS=[(13,5,4,0,0),(20,3,4,0,0),(25,4,4,0,0),(13,2,4,0,0),(35,1,4,0,0),(15,7,4,0,0),(25,4,8,0,0),(20,7,8,0,0),(20,3,8,0,0),(17,6,8,0,0),(35,1,8,0,0),(17,0,0,8,0),(10,5,0,4,0),(11,2,0,8,0),(55,1,0,0,3),(45,0,0,0,6),(35,3,0,0,4)]
LOCS=["Bronx","Ghetto","Central Park","Manhattan","Coney Island","Brooklyn"]
I32=2**31-1
def sat(v): return max(-2**31,min(I32,v))
class G:
  def __init__(s):
    s.cash=2000;s.debt=4889;s.bank=0;s.coat=100;s.guns=0;s.drugs=[0]*8;s.total=0;s.time=31;s.cops=3
RESUME_AFTER=15
def play(seed, route, verbose=False):
  libc.srand(seed)
  g=G(); steps=[]; stats={'chase':0,'news':0,'bust':0}
  for day,loc in enumerate(route):
    steps.append(("travel",loc))
    g.debt=sat(g.debt+(g.debt>>3)); g.time-=1; g.bank=sat(g.bank+(g.bank>>4))
    p=[b+R()%sp for b,sp in BASES]
    for _ in range(3): p[R()%8]=0
    r=R()
    if r%7==0 and g.time!=0 and g.total!=0 and g.cops>0:
      stats['chase']+=1
      while True:
        steps.append(("alert","Police",0,2))  # Run
        r=R()
        if r%3!=0:
          steps.append(("alert","Police",0,1)); break
        r2=R()
        if r2%5==0:
          steps.append(("alert","Police",0,1)); steps.append(("alert","Busted!",0,1))
          g.drugs=[0]*8; g.total=0; g.cash=int(g.cash/2); stats['bust']+=1; break
    if g.time==0:
      fp=[b+R()%sp for b,sp in BASES]
      g.cash=sat(g.cash+g.bank-g.debt); g.bank=0; g.debt=0
      for i in range(8): g.cash=sat(g.cash+g.drugs[i]*fp[i]); g.drugs[i]=0
      g.total=0
      steps.append(("alert","Game Over",0,1))
      return g,steps,stats
    if R()%10==0: steps.append(("alert","Buy a Bigger Coat",0,2))
    if g.guns==0 and R()%10==0: steps.append(("alert","Buy a Gun",0,2))
    for (n,d,m,dv,f) in ROWS:
      r=R()
      if r%n==0 and p[d]!=0:
        stats['news']+=1
        steps.append(("alert","News Flash",0,1))
        if m>0: p[d]=sat(p[d]*m)
        if dv>0: p[d]//=dv
        give=f if g.total+f<=g.coat else g.coat-g.total
        g.drugs[d]+=give; g.total+=give
    # Bronx visits
    if loc=="Bronx":
      if day==1:
        steps.append(("alert","Loan Shark",1,2))
        steps.append(("money","Loan Shark Options",2,"1000")); g.cash+=1000; g.debt+=1000
        steps.append(("done","Loan Shark Options"))
        steps.append(("alert","Bank",1,2))
        steps.append(("money","Bank Options",1,"500")); g.bank+=500; g.cash-=500
        steps.append(("done","Bank Options"))
      elif g.debt>0 and g.cash>=g.debt:
        steps.append(("alert","Loan Shark",1,2))
        steps.append(("money","Loan Shark Options",1,str(g.debt))); g.cash-=g.debt; g.debt=0
        steps.append(("done","Loan Shark Options"))
        steps.append(("alert","Bank",0,2))
      else:
        steps.append(("alert","Loan Shark",0,2)); steps.append(("alert","Bank",0,2))
    # trades: sell all where sold, then buy the cheapest relative to its range
    for i in range(8):
      if g.drugs[i]>0 and p[i]>0:
        steps.append(("sell",i,g.drugs[i])); g.cash=sat(g.cash+g.drugs[i]*p[i]); g.total-=g.drugs[i]; g.drugs[i]=0
    best=None
    for i in range(8):
      if p[i]==0: continue
      b,sp=BASES[i]; rel=(p[i]-b)/sp
      if p[i]<=g.cash and (best is None or rel<best[0]): best=(rel,i)
    if best and best[0]<0.25 and day<len(route)-2:
      i=best[1]; n=min(g.cash//p[i], g.coat-g.total)
      if n>0:
        steps.append(("buy",i,n)); g.cash-=n*p[i]; g.drugs[i]+=n; g.total+=n
    steps.append(("jet",))
    # Halfway the program is quit and started again, and the game taken up where it was.
    if day==RESUME_AFTER: steps.append(("resume",))
  return g,steps,stats
route=[]
order=["Ghetto","Bronx","Central Park","Manhattan","Coney Island","Brooklyn"]
for k in range(31): route.append(order[k%6])
if len(sys.argv)>1:
  seed=int(sys.argv[1]); g,steps,stats=play(seed,route)
  print("# seed",seed,"final cash",g.cash,stats)
  for s in steps: print(" ".join(str(x) for x in s))
  sys.exit()
best=[]
for seed in range(1,3000):
  g,steps,stats=play(seed,route)
  if g.cash>0 and stats['chase']>=1 and stats['news']>=1 and stats['bust']==0:
    best.append((len(steps),seed,g.cash,stats))
best.sort()
print(len(best)); print(best[:10])
